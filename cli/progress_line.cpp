// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

namespace cli {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Show(std::size_t done, std::size_t total, const std::string& current) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // A line cleared for other output comes back at the next redraw, not at once, so the rate
    // stays bounded whatever is written between.
    if (redraws_ > 0 && now - last_ < kRedrawInterval) return;
    last_ = now;
    shown_ = true;
    ++redraws_;
    const unsigned percent = total == 0 ? 100U : static_cast<unsigned>(done * 100 / total);
    // Carriage return, the line, then erase what a longer earlier line left to its right.
    std::fprintf(out_, "\r%zu/%zu %3u%% %s\033[K", done, total, percent, current.c_str());
    std::fflush(out_);
}

void ProgressLine::Clear() {
    if (!shown_) return;
    shown_ = false;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
}

}  // namespace cli
