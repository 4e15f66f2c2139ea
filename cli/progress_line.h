// SPDX-License-Identifier: MIT
#pragma once
// The progress line on the standard error: files done of the total, the percentage and the file
// being worked on, redrawn in place. Only a terminal gets it (a log or a pipe would fill with
// redraws), and it is drawn at most ten times a second, so that a batch of many small files does
// not spend its time on the terminal.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace cli {

class ProgressLine {
  public:
    // Draws on `out` only when `enabled`.
    ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` files of `total` are finished; `current` (shown as given) is the next one.
    void Show(std::size_t done, std::size_t total, const std::string& current);
    // Removes the line, so that what follows on the terminal starts on a clean line.
    void Clear();

    std::size_t Redraws() const { return redraws_; }

  private:
    std::FILE* out_;
    bool enabled_;
    bool shown_ = false;
    std::size_t redraws_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace cli
