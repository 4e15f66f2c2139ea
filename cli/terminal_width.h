// SPDX-License-Identifier: MIT
#pragma once
// How wide the terminal is, and how wide a text is on it.
//
// The width is the terminal's own (TIOCGWINSZ on the descriptor), asked again after each SIGWINCH;
// where the descriptor is no terminal that says, COLUMNS, else 80. A text's width counts the
// columns its characters take: 2 for the wide characters of East Asian scripts (kanji, kana,
// full-width forms), 0 for combining marks, 1 for the rest (half-width katakana too), so an
// escaped byte (\xHH) takes 4.
#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

class TerminalWidth {
  public:
    // Starts listening for SIGWINCH.
    explicit TerminalWidth(int fd);
    // The width now: asked of the terminal at the first call and after each SIGWINCH since.
    std::size_t Columns();

  private:
    int fd_;
    std::size_t columns_ = 0;
    unsigned seen_ = 0;  // the resizes counted when columns_ was asked
};

// The columns of UTF-8 text; a byte that is no UTF-8 counts one.
std::size_t ColumnsOf(std::string_view utf8);

// `shown` (an escaped path: UTF-8 characters and \xHH escapes) in at most `columns` columns: cut
// in its middle, where "..." stands for what was left out, never within a character or escape.
std::string FitToColumns(const std::string& shown, std::size_t columns);

}  // namespace cli
