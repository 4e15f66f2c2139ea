// SPDX-License-Identifier: MIT
#pragma once
// The newline conversion of a UTF-16 file: every line written back exactly as it was read, only
// its line end new, by the line rules applied to 16-bit units (platform/utf16_lines.h). The mark
// stays in front and the trailing byte of a file of odd length stays at its end. A line is
// streamed in pieces, so not even an enormous single line is held in memory.
#include "core/progress_metric.h"
#include "platform/utf16_lines.h"

namespace core {

class Utf16PassThroughLines {
  public:
    // With `lfEndsLines` an LF unit alone ends a line too, as in PassThroughLines.
    explicit Utf16PassThroughLines(bool lfEndsLines = false) : lfEndsLines_(lfEndsLines) {}

    // Moves the next line from `in` to `out` and adds the bytes it was read from to `metric`;
    // the mark and the line end are not counted. False when `in` has no further line, once the
    // trailing byte, if any, has been written. Read and write failures are thrown as
    // PlatformError.
    bool MoveLine(platform::Utf16LineReader& in, platform::Utf16LineWriter& out,
                  ProgressMetric& metric);

  private:
    bool lfEndsLines_;
};

}  // namespace core
