// SPDX-License-Identifier: MIT
#pragma once
// One line moved as it was read, only its line end new: the newline conversion's step for any
// reader and writer that hand a line out and take it in pieces (code page 932 bytes or UTF-16
// units), so that not even an enormous single line is held in memory.
#include <cstdint>
#include <string_view>

#include "core/progress_metric.h"

namespace core {

// Moves the next line from `in` to `out` and adds the bytes it was read from to `metric`. False
// when `in` has no further line. Read and write failures are thrown as PlatformError.
template <typename Reader, typename Writer>
bool MovePassThroughLine(Reader& in, Writer& out, ProgressMetric& metric) {
    std::string_view piece;
    bool endsLine = false;
    if (!in.ReadPiece(piece, endsLine)) return false;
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
