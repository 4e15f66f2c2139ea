// SPDX-License-Identifier: MIT
#pragma once
// The bytes of one line of a file as LongLineFix reads them: the part already gathered and the
// rest from the line reader, and the same line read again from the backup (or from any input that
// can be opened again from its start).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/long_line_fix.h"
#include "platform/file_system.h"
#include "platform/text_lines.h"

namespace core {

// `head`, then the rest of the current line of `in` (whose `headEndsLine` says whether there is
// any); `seen` hears of every byte handed out.
class LinePieces : public LineBytes {
  public:
    LinePieces(std::string_view head, bool headEndsLine, platform::LineReader& in,
               std::function<void(std::size_t)> seen)
        : head_(head), ended_(headEndsLine), in_(in), seen_(std::move(seen)) {}

    std::string_view Next() override;

  private:
    std::string_view head_;
    bool ended_;
    platform::LineReader& in_;
    std::function<void(std::size_t)> seen_;
};

// Opens the bytes of a file again, from its first.
using InputOpener = std::function<std::unique_ptr<platform::InputFile>()>;

// A reader of a file's lines that only moves forward: one line at a time is handed out.
class LineCursor : public LineBytes {
  public:
    explicit LineCursor(std::unique_ptr<platform::InputFile> input)
        : input_(std::move(input)), reader_(*input_) {}

    // Moves on to the start of line number `line` (from 0), which is not before the current one.
    void MoveTo(std::uint64_t line);
    std::string_view Next() override;

  private:
    std::unique_ptr<platform::InputFile> input_;
    platform::LineReader reader_;
    std::uint64_t line_ = 0;
    bool finished_ = false;  // the current line has been read to its end
};

// The long lines of a file read again: two cursors, which move forward through the file as the
// rewrite does, so that reading a line again never means reading the file from its start.
class LinesReadAgain {
  public:
    explicit LinesReadAgain(platform::OpenedFile& file)
        : open_([&file] { return file.ReadFromStart(); }) {}
    explicit LinesReadAgain(InputOpener open) : open_(std::move(open)) {}

    // The readers of line number `line` for one LongLineFix::Apply: the first cursor, then the
    // second; the lines asked for never go back.
    LineReopener For(std::uint64_t line);

  private:
    InputOpener open_;
    std::array<std::unique_ptr<LineCursor>, 2> cursors_;
};

}  // namespace core
