// SPDX-License-Identifier: MIT
#include "cli/terminal_width.h"

#include <sys/ioctl.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace cli {

namespace {

// Finds the terminal's width, and measures or shortens text to fit it. The signal handler only
// raises a shared counter; Columns compares it with the count it last saw to decide whether the
// cached width still holds. Text is walked as cells, each a run of bytes with its column count.
// ColumnsOf adds them up for plain UTF-8, while FitToColumns lists them for escaped text so that
// it can cut from both ends.
constexpr std::size_t kDefaultColumns = 80;

std::atomic<unsigned> resizes{0};

void NoteResize(int) {
    // No other data is published with the count, so relaxed order is enough; the ioctl waits for
    // the next call of Columns.
    resizes.fetch_add(1, std::memory_order_relaxed);
}

std::size_t AskedColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(columns, &end, 10);
        // The whole value must be a number: "120" is taken, while "", "120x" and "0" fall through
        // to the default, as does "-5", which strtoul wraps to a huge value.
        if (end != columns && *end == '\0' && value > 0 && value < 100000) return value;
    }
    return kDefaultColumns;
}

bool IsWide(std::uint32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(std::uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x3099 && c <= 0x309A) || (c >= 0xFE00 && c <= 0xFE0F);
}

// One character (or one escape, or a stray byte) at `at`: its length in bytes and its columns.
struct Cell {
    std::size_t bytes;
    std::size_t columns;
};

Cell CellAt(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (first == '\\' && at + 1 < text.size()) {
        if (text[at + 1] == 'x' && at + 3 < text.size()) return {4, 4};
        return {2, 2};
    }
    if (first < 0x80) return {1, 1};
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (length == 1 || at + length > text.size()) return {1, 1};
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E3 81 82
    // gives 0x3, then 0xC1, then 0x3042, which is wide.
    std::uint32_t c = first & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        // Only the lead byte is used up here, so the byte that broke the sequence is looked at
        // afresh as the next cell.
        if ((next & 0xC0) != 0x80) return {1, 1};
        c = (c << 6) | (next & 0x3F);
    }
    return {length, IsWide(c) ? 2u : IsZeroWidth(c) ? 0u : 1u};
}

std::vector<Cell> CellsOf(std::string_view text) {
    std::vector<Cell> cells;
    for (std::size_t at = 0; at < text.size();) {
        cells.push_back(CellAt(text, at));
        at += cells.back().bytes;
    }
    return cells;
}

}  // namespace

TerminalWidth::TerminalWidth(int fd) : fd_(fd) {
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);
}

std::size_t TerminalWidth::Columns() {
    const unsigned now = resizes.load(std::memory_order_relaxed);
    // Zero means not asked yet, since AskedColumns never returns it. The counter is read before
    // the width is asked, so a resize during the ioctl makes the next call ask again.
    if (columns_ == 0 || now != seen_) {
        seen_ = now;
        columns_ = AskedColumns(fd_);
    }
    return columns_;
}

std::size_t ColumnsOf(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto first = static_cast<unsigned char>(utf8[at]);
        // Here a backslash is a character like any other: the text is not in the escaped form.
        const Cell cell = first == '\\' ? Cell{1, 1} : CellAt(utf8, at);
        columns += cell.columns;
        at += cell.bytes;
    }
    return columns;
}

std::string FitToColumns(const std::string& shown, std::size_t columns) {
    const std::vector<Cell> cells = CellsOf(shown);
    std::size_t total = 0;
    for (const Cell& cell : cells) total += cell.columns;
    if (total <= columns) return shown;
    constexpr std::string_view kGap = "...";
    if (columns <= kGap.size()) return std::string(kGap.substr(0, columns));
    // The head takes half of what is left beside the gap, the tail the rest.
    const std::size_t room = columns - kGap.size();
    std::size_t headColumns = 0;
    std::size_t headBytes = 0;
    std::size_t first = 0;
    for (; first < cells.size() && headColumns + cells[first].columns <= room / 2; ++first) {
        headColumns += cells[first].columns;
        headBytes += cells[first].bytes;
    }
    std::size_t tailColumns = 0;
    std::size_t tailBytes = 0;
    for (std::size_t last = cells.size(); last > first; --last) {
        // The tail may use what the head left over. With 10 columns room is 7: narrow text gets 3
        // + 4, while two-column characters get 2 + 4, for 9 columns with the gap.
        if (headColumns + tailColumns + cells[last - 1].columns > room) break;
        tailColumns += cells[last - 1].columns;
        tailBytes += cells[last - 1].bytes;
    }
    return shown.substr(0, headBytes) + std::string(kGap) + shown.substr(shown.size() - tailBytes);
}

}  // namespace cli
