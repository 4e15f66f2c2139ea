// SPDX-License-Identifier: MIT
#include "core/utf16_pass_through.h"

#include <cstdint>
#include <string_view>

namespace core {

bool Utf16PassThroughLines::MoveLine(platform::Utf16LineReader& in, platform::Utf16LineWriter& out,
                                     ProgressMetric& metric) {
    std::string_view piece;
    bool endsLine = false;
    if (!in.ReadPiece(piece, endsLine)) {
        out.WriteTrailingByte(in.TrailingByte());
        return false;
    }
    std::uint64_t bytes = piece.size();
    out.WritePiece(piece);
    while (!endsLine) {
        // The reader promised more of this line; a reader that breaks that promise has ended it.
        if (!in.ReadPiece(piece, endsLine)) break;
        bytes += piece.size();
        out.WritePiece(piece);
    }
    metric.AddLine(bytes);
    out.EndLine();
    return true;
}

}  // namespace core
