// SPDX-License-Identifier: MIT
#pragma once
// The progress line on the standard error: files done of the total, the percentage and the file
// being worked on, redrawn in place. Only a terminal gets it (a log or a pipe would fill with
// redraws), and it is drawn at most ten times a second, so that a batch of many small files does
// not spend its time on the terminal. It never takes more than the terminal's width less one
// column (the path is cut in its middle): a line that wrapped could not be erased by going back
// to its start, and would stay on the screen.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace cli {

class ProgressLine {
  public:
    using Columns = std::function<std::size_t()>;
    // Draws on `out` only when `enabled`, as wide as `columns` says (by default the terminal of
    // `out`, see TerminalWidth).
    ProgressLine(std::FILE* out, bool enabled, Columns columns = {});
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` files of `total` are finished; `current` (host bytes, shown escaped) is the next.
    void Show(std::size_t done, std::size_t total, const std::string& current);
    // Removes the line, so that what follows on the terminal starts on a clean line.
    void Clear();

    std::size_t Redraws() const { return redraws_; }

  private:
    std::FILE* out_;
    bool enabled_;
    Columns columns_;
    bool shown_ = false;
    std::size_t redraws_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace cli
