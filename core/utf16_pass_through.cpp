// SPDX-License-Identifier: MIT
#include "core/utf16_pass_through.h"

#include "core/pass_through_line.h"

namespace core {

bool Utf16PassThroughLines::MoveLine(platform::Utf16LineReader& in, platform::Utf16LineWriter& out,
                                     ProgressMetric& metric) {
    // Set on each call, because the reader holds this setting and the caller passes the reader in.
    if (lfEndsLines_) in.EndLinesAtLf();
    if (MovePassThroughLine(in, out, metric)) return true;
    // Reached only after the last line, so the byte ends the output.
    out.WriteTrailingByte(in.TrailingByte());
    return false;
}

}  // namespace core
