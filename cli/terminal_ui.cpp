// SPDX-License-Identifier: MIT
#include "cli/terminal_ui.h"

#include <cstdio>

#include "cli/report.h"

namespace cli {

FileEvents TerminalUi::TakeEvents() {
    FileEvents taken = std::move(events_);
    events_ = {};
    return taken;
}

void TerminalUi::ResetBar() {
    barPercent_ = 0;
}

// The bar is set for every few lines of every file and read hardly ever: its text is made when
// it is read.
void TerminalUi::SetBar(std::int16_t percent) {
    barPercent_ = percent;
}

std::u16string TerminalUi::BarText() {
    const std::string digits = std::to_string(barPercent_) + "%";
    return std::u16string(digits.begin(), digits.end());
}

std::int16_t TerminalUi::AskYesNo(const std::u16string& text) {
    if (overwriteBackup_) return core::kAnswerYes;
    events_.refusedQuestion = text;
    return core::kAnswerNo;
}

void TerminalUi::ShowMessage(const std::u16string& text, std::int16_t style,
                             const std::optional<std::u16string>&) {
    if (style == core::style::Stop) {
        events_.notFound = text;
        return;
    }
    // The report at the end of the batch: a failure no file's line has shown.
    batchFailure_ = true;
    std::fprintf(stderr, "devezar-batch: %s\n", Escaped(TextBytes(text)).c_str());
}

}  // namespace cli
