// SPDX-License-Identifier: MIT
#pragma once
// What an operation would change in one file, found by reading it only.
//
// The counts follow the operations' own rules: the WRD fix counts the commands it rewrites line by
// line with the same fix; the newline conversion gives a new line end to every line that does not
// end with CR LF already (a CR alone, or no line end at the end of the file); the header
// extraction finishes a block at each end line that follows a start line, named by the last line
// of the block that yields a name. A read failure is thrown as PlatformError.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_order_mark.h"
#include "platform/file_system.h"

namespace cli {

std::uint64_t CountLocateFixes(platform::InputFile& file);

// With `lfEndsLines` (--lf) an LF alone is a line end that the conversion replaces, so it counts.
std::uint64_t CountLinesToEnd(platform::InputFile& file, bool lfEndsLines = false);

// The same for a UTF-16 file, read from its first byte (the mark), by its 16-bit units: a CR unit
// alone or at the end gets a new line end, as does a last line without one; an odd trailing byte
// belongs to no line.
std::uint64_t CountUtf16LinesToEnd(platform::InputFile& file, platform::ByteOrder order,
                                   bool lfEndsLines = false);

// One entry per block the log finishes: the name it derives, empty when none of its lines gives
// one (it is then numbered).
std::vector<std::u16string> FinishedHeaderBlocks(platform::InputFile& file);

}  // namespace cli
