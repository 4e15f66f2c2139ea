// SPDX-License-Identifier: MIT
#pragma once
// Which text a file holds, as its first two bytes tell it.
//
// A file that begins with the UTF-16 byte-order mark (FF FE little endian, FE FF big endian) holds
// UTF-16 text; every other file, an empty or one-byte file included, is code page 932 text.
// Nothing is guessed from the rest of the bytes, so a file without the mark is never taken for
// anything but code page 932.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

enum class ByteOrder { LittleEndian, BigEndian };

inline constexpr std::size_t kByteOrderMarkSize = 2;

// The byte order that `firstBytes` (the file's first bytes; only the first two count) mark, or
// none for code page 932 text.
std::optional<ByteOrder> ByteOrderMarkOf(std::string_view firstBytes);

// True when `firstBytes` begin with the UTF-32 byte-order mark (FF FE 00 00 little endian, whose
// first two bytes are the UTF-16 mark too, or 00 00 FE FF big endian). Neither the 16-bit nor the
// code page 932 line rules fit such text: a CR is followed by NUL bytes that belong to it.
inline constexpr std::size_t kUtf32MarkSize = 4;
bool IsUtf32Mark(std::string_view firstBytes);

// The two bytes of the mark of `order`.
std::string_view ByteOrderMark(ByteOrder order);

// Reads up to `count` bytes from the start of `input`, going on after short reads; fewer only
// when the file is shorter. Read failures are thrown as PlatformError.
std::string ReadFirstBytes(InputFile& input, std::size_t count);

}  // namespace platform
