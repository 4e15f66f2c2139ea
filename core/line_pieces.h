// SPDX-License-Identifier: MIT
#pragma once
// The bytes of one line of a file as LongLineFix reads them: the part already gathered and the
// rest from the line reader, and the same line opened again from the start of a file.
#include <cstdint>
#include <functional>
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

// Opens line number `line` (from 0) of `file` afresh for each call.
LineReopener ReopenLineOf(platform::OpenedFile& file, std::uint64_t line);

}  // namespace core
