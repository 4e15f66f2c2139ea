// SPDX-License-Identifier: MIT
#include "core/line_pieces.h"

#include <memory>

namespace core {

namespace {

// A reader of its own over the file, moved on to the start of one line.
class ReopenedLine : public LineBytes {
  public:
    ReopenedLine(platform::OpenedFile& file, std::uint64_t line)
        : input_(file.ReadFromStart()), reader_(*input_) {
        std::string_view piece;
        bool endsLine = false;
        for (std::uint64_t n = 0; n < line; ++n) {
            do {
                if (!reader_.ReadPiece(piece, endsLine)) {
                    ended_ = true;
                    return;
                }
            } while (!endsLine);
        }
    }

    std::string_view Next() override {
        std::string_view piece;
        bool endsLine = false;
        while (!ended_ && reader_.ReadPiece(piece, endsLine)) {
            ended_ = endsLine;
            if (!piece.empty()) return piece;
        }
        ended_ = true;
        return {};
    }

  private:
    std::unique_ptr<platform::InputFile> input_;
    platform::LineReader reader_;
    bool ended_ = false;
};

}  // namespace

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

LineReopener ReopenLineOf(platform::OpenedFile& file, std::uint64_t line) {
    return [&file, line]() -> std::unique_ptr<LineBytes> {
        return std::make_unique<ReopenedLine>(file, line);
    };
}

}  // namespace core
