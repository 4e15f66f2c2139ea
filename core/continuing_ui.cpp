// SPDX-License-Identifier: MIT
#include "core/continuing_ui.h"

namespace core {

using platform::ContinueOnError;

namespace {

// A question under continue-on-error: its answer, or none when it failed.
template <typename Answer, typename Ask>
std::optional<Answer> AnswerOf(platform::PendingError& error, Ask ask) {
    std::optional<Answer> answer;
    // The assignment is part of the guarded step, so when ask() throws it never happens: the
    // answer stays empty and the failure is pending.
    ContinueOnError(error, [&] { answer = ask(); });
    return answer;
}

}  // namespace

bool ContinuingUi::ShowProgress(const std::u16string& caption) {
    return ContinueOnError(error_, [&] { ui_.ShowProgress(caption); });
}
// EndBatch calls this and then SetBusy(false) without looking at the result; a failure here
// becomes the pending error, so the pointer is still restored.
bool ContinuingUi::CloseProgress() {
    return ContinueOnError(error_, [&] { ui_.CloseProgress(); });
}
bool ContinuingUi::SetFileLine(const std::u16string& text) {
    return ContinueOnError(error_, [&] { ui_.SetFileLine(text); });
}
bool ContinuingUi::SetCountLine(const std::u16string& text) {
    return ContinueOnError(error_, [&] { ui_.SetCountLine(text); });
}
bool ContinuingUi::ResetBar() {
    return ContinueOnError(error_, [&] { ui_.ResetBar(); });
}
bool ContinuingUi::SetBar(std::int16_t percent) {
    return ContinueOnError(error_, [&] { ui_.SetBar(percent); });
}
std::optional<std::u16string> ContinuingUi::BarText() {
    return AnswerOf<std::u16string>(error_, [&] { return ui_.BarText(); });
}

// A value only means that the question was asked; it may just as well be a No. Callers must
// compare the number inside and decide separately what no answer stands for.
std::optional<std::int16_t> ContinuingUi::AskYesNo(const std::u16string& text) {
    return AnswerOf<std::int16_t>(error_, [&] { return ui_.AskYesNo(text); });
}
bool ContinuingUi::ShowMessage(const std::u16string& text, std::int16_t style,
                               const std::optional<std::u16string>& title) {
    return ContinueOnError(error_, [&] { ui_.ShowMessage(text, style, title); });
}
// ReportPending clears the pending error only on true. Returning true for a report that was not
// shown would lose the failures unseen.
bool ContinuingUi::ShowReport(const std::u16string& text,
                              const std::vector<std::u16string>& failures) {
    return ContinueOnError(error_, [&] { ui_.ShowReport(text, failures); });
}
bool ContinuingUi::Beep() {
    return ContinueOnError(error_, [&] { ui_.Beep(); });
}
bool ContinuingUi::SetBusy(bool on) {
    return ContinueOnError(error_, [&] { ui_.SetBusy(on); });
}
// Two levels to test: an optional holding false still converts to true, so a bare condition on the
// result asks whether the box could be read, not whether it is ticked.
std::optional<bool> ContinuingUi::KeepBackup() {
    return AnswerOf<bool>(error_, [&] { return ui_.KeepBackup(); });
}
bool ContinuingUi::RefreshMain() {
    return ContinueOnError(error_, [&] { ui_.RefreshMain(); });
}

bool ContinuingUi::ChooseOutDir() {
    return ContinueOnError(error_, [&] { ui_.ChooseOutDir(); });
}

}  // namespace core
