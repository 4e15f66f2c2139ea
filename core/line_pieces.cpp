// SPDX-License-Identifier: MIT
#include "core/line_pieces.h"

#include <stdexcept>

namespace core {

namespace {

// A cursor handed out for one line; the cursor stays with its owner.
class Borrowed : public LineBytes {
  public:
    explicit Borrowed(LineBytes& line) : line_(line) {}
    std::string_view Next() override { return line_.Next(); }

  private:
    LineBytes& line_;
};

}  // namespace

// An empty result means the end of the line, so empty pieces from the reader are skipped. Once
// ended_ is set the reader is left alone, since its next piece would belong to the following line.
std::string_view LinePieces::Next() {
    if (!head_.empty()) {
        const std::string_view head = head_;
        head_ = {};
        seen_(head.size());
        return head;
    }
    std::string_view piece;
    bool endsLine = false;
    while (!ended_ && in_.ReadPiece(piece, endsLine)) {
        ended_ = endsLine;
        if (!piece.empty()) {
            seen_(piece.size());
            return piece;
        }
    }
    ended_ = true;
    return {};
}

void LineCursor::MoveTo(std::uint64_t line) {
    std::string_view piece;
    bool endsLine = false;
    while (line_ < line) {
        if (!finished_) {
            while (reader_.ReadPiece(piece, endsLine) && !endsLine) {
            }
        }
        ++line_;
        finished_ = false;
    }
}

std::string_view LineCursor::Next() {
    std::string_view piece;
    bool endsLine = false;
    while (!finished_) {
        if (!reader_.ReadPiece(piece, endsLine)) {
            finished_ = true;
            break;
        }
        finished_ = endsLine;
        if (!piece.empty()) return piece;
    }
    return {};
}

// Each returned function counts its own calls, so every line starts with the first cursor again,
// while the cursors and their positions stay in this object, which must outlive the function.
LineReopener LinesReadAgain::For(std::uint64_t line) {
    return [this, line, used = std::size_t{0}]() mutable -> std::unique_ptr<LineBytes> {
        if (used == cursors_.size())
            throw std::logic_error("a long line was asked for a third time");
        std::unique_ptr<LineCursor>& cursor = cursors_[used++];
        if (!cursor) cursor = std::make_unique<LineCursor>(open_());
        cursor->MoveTo(line);
        return std::make_unique<Borrowed>(*cursor);
    };
}

}  // namespace core
