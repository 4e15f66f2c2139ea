// SPDX-License-Identifier: MIT
#pragma once
// Window services that show nothing: for running batches without a window (benchmarks, headless
// drivers). Questions are answered with fixed replies.
#include "core/run_state.h"

namespace core {

class NullUi : public UiServices {
  public:
    std::int16_t overwriteAnswer = kAnswerYes;
    bool keepBackup = false;
    std::u16string outDirChoice;  // what ChooseOutDir leaves in RunState::DirChoice
    RunState* state = nullptr;

    void ShowProgress(const std::u16string&) override {}
    void CloseProgress() override {}
    void SetFileLine(const std::u16string&) override {}
    void SetCountLine(const std::u16string&) override {}
    void ResetBar() override { bar_ = u"0%"; }
    void SetBar(std::int16_t percent) override { bar_ = Text(percent); }
    std::u16string BarText() override { return bar_; }
    std::int16_t AskYesNo(const std::u16string&) override { return overwriteAnswer; }
    void ShowMessage(const std::u16string&, std::int16_t,
                     const std::optional<std::u16string>&) override {}
    void Beep() override {}
    void SetBusy(bool) override {}
    bool KeepBackup() override { return keepBackup; }
    void RefreshMain() override {}
    void ChooseOutDir() override {
        if (state != nullptr) state->DirChoice = outDirChoice;
    }

  private:
    static std::u16string Text(std::int16_t percent) {
        const std::string digits = std::to_string(percent) + "%";
        return std::u16string(digits.begin(), digits.end());
    }
    std::u16string bar_ = u"0%";
};

}  // namespace core
