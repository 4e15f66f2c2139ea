// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <algorithm>
#include <memory>

#include "cli/report.h"
#include "cli/terminal_width.h"

namespace cli {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, bool enabled, Columns columns)
    : out_(out), enabled_(enabled), columns_(std::move(columns)) {
    if (!columns_ && enabled_) {
        auto width = std::make_shared<TerminalWidth>(::fileno(out));
        columns_ = [width] { return width->Columns(); };
    }
}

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
    char counts[64];
    std::snprintf(counts, sizeof counts, "%zu/%zu %3u%% ", done, total, percent);
    const std::size_t room = std::max<std::size_t>(columns_(), 2) - 1;
    const std::string prefix = FitToColumns(counts, room);
    const std::string shown = FitToColumns(Escaped(current), room - ColumnsOf(prefix));
    // Carriage return, the line, then erase what a longer earlier line left to its right.
    std::fprintf(out_, "\r%s%s\033[K", prefix.c_str(), shown.c_str());
    std::fflush(out_);
}

void ProgressLine::Clear() {
    if (!shown_) return;
    shown_ = false;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
}

}  // namespace cli
