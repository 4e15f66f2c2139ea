// SPDX-License-Identifier: MIT
#pragma once
// The window services of devezar-batch: no window, the questions answered by the options.
//
// The overwrite question is answered Yes or No as --overwrite-backup says, the keep-backup box is
// the opposite of --no-backup, and the output-directory dialog "chooses" the directory of -o. The
// progress window's calls are only kept (the operations read the bar's text back); the terminal's
// progress line is drawn by the run, which knows the files done and the total. What the operations
// tell the user about one file (the question answered No, a not-found message, the count line) is
// recorded for the run to put on that file's line; the end-of-batch report goes to the standard
// error.
#include <cstdint>
#include <optional>
#include <string>

#include "core/run_state.h"

namespace cli {

struct FileEvents {
    std::optional<std::u16string> refusedQuestion;  // an overwrite question answered No
    std::optional<std::u16string> notFound;         // the not-found message
    std::u16string countLine;                       // the last count line shown
};

class TerminalUi : public core::UiServices {
  public:
    TerminalUi(core::RunState& state, bool keepBackup, bool overwriteBackup, std::u16string outDir)
        : state_(state),
          keepBackup_(keepBackup),
          overwriteBackup_(overwriteBackup),
          outDir_(std::move(outDir)) {}

    // What happened to the current file so far; the run takes it after each file.
    FileEvents TakeEvents();
    // True once a failure outside any file was reported at the end of the batch.
    bool BatchFailureReported() const { return batchFailure_; }

    void ShowProgress(const std::u16string&) override {}
    void CloseProgress() override {}
    void SetFileLine(const std::u16string&) override {}
    void SetCountLine(const std::u16string& text) override { events_.countLine = text; }
    void ResetBar() override;
    void SetBar(std::int16_t percent) override;
    std::u16string BarText() override;
    std::int16_t AskYesNo(const std::u16string& text) override;
    void ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>& title) override;
    void Beep() override {}
    void SetBusy(bool) override {}
    bool KeepBackup() override { return keepBackup_; }
    void RefreshMain() override {}
    void ChooseOutDir() override { state_.DirChoice = outDir_; }

  private:
    core::RunState& state_;
    bool keepBackup_;
    bool overwriteBackup_;
    std::u16string outDir_;
    std::int16_t barPercent_ = 0;
    FileEvents events_;
    bool batchFailure_ = false;
};

}  // namespace cli
