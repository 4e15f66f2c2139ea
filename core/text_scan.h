// SPDX-License-Identifier: MIT
#pragma once
// One reading of a whole file before an operation decides on it: whether it is text at all, where
// its content ends, and how many of its lines the newline conversion would give a new end.
//
// A file is no text when a NUL lies inside its content; nothing else is judged (bytes that are no
// code page 932, ESC, FF and the other control bytes are text). A trailing run of NUL and 0x1A
// bytes in any mix is no content but the block padding of old downloads: a file that ends in it
// is text, and the padding stays at the very end, byte for byte, with no line end of its own. In
// a UTF-16 file the same holds by 16-bit units after the mark; a file of odd length keeps all its
// whole units as content.
#include <cstdint>

#include "platform/byte_order_mark.h"
#include "platform/file_system.h"

namespace core {

struct TextScan {
    bool binary = false;           // a NUL (byte, or unit of UTF-16) inside the content
    std::uint64_t size = 0;        // bytes read
    std::uint64_t contentEnd = 0;  // bytes before the trailing padding
    std::uint64_t linesToEnd = 0;  // lines whose end is not CR LF yet (the last one without an end)
    std::uint64_t loneLfs = 0;     // LFs that no CR comes right before
};

// Reads `input` to its end. With `lfEndsLines` an LF alone is a line end that the conversion
// replaces, so it counts among the lines to end. Read failures are thrown as PlatformError.
TextScan ScanCp932Text(platform::InputFile& input, bool lfEndsLines = false);
// The same for a UTF-16 file read from its start, its mark first.
TextScan ScanUtf16Text(platform::InputFile& input, platform::ByteOrder order,
                       bool lfEndsLines = false);

}  // namespace core
