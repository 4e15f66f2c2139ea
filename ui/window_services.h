// SPDX-License-Identifier: MIT
#pragma once
// The window services of the core, carried out by the windows: the main window's message boxes,
// beep, pointer, check box and repaint; the progress window, loaded by ShowProgress and unloaded
// by CloseProgress; the output-directory dialog.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/message_boxes.h"

namespace ui {

class frmWP;
class frmWPM;

// The details of an end-of-batch report: every failure of the batch with its description.
std::u16string FailureList(const std::vector<std::u16string>& failures);

class WindowServices : public core::UiServices {
  public:
    WindowServices(frmWP& main, core::RunState& state, platform::FileSystem& fs,
                   platform::PendingError& error, MessageBoxes& boxes);
    ~WindowServices() override;
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    void ShowProgress(const std::u16string& caption) override;
    void CloseProgress() override;
    void SetFileLine(const std::u16string& text) override;
    void SetCountLine(const std::u16string& text) override;
    void ResetBar() override;
    void SetBar(std::int16_t percent) override;
    std::u16string BarText() override;

    std::int16_t AskYesNo(const std::u16string& text) override;
    void ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>& title) override;
    void ShowReport(const std::u16string& text,
                    const std::vector<std::u16string>& failures) override;
    void Beep() override;
    void SetBusy(bool on) override;
    bool KeepBackup() override;
    void RefreshMain() override;

    void ChooseOutDir() override;

    // The progress window while it is loaded, for looking at it.
    frmWPM* Progress() const { return progress_.get(); }

  private:
    // The progress window, loaded on first use within a batch.
    frmWPM& LoadedProgress();

    frmWP& main_;
    core::RunState& state_;
    platform::FileSystem& fs_;
    platform::PendingError& error_;
    MessageBoxes& boxes_;
    std::unique_ptr<frmWPM> progress_;
};

}  // namespace ui
