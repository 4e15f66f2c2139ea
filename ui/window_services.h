// SPDX-License-Identifier: MIT
#pragma once
// The window services of the core, carried out by the windows: message boxes over the main window,
// the beep, the pointer, the keep-backup check box and the main window's repaint; the progress
// window, loaded by ShowProgress and unloaded by CloseProgress; the output-directory dialog.
//
// The services hold the main window's form and check box, not the window itself, so that the
// window owns them without being called back by them.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/forms/check_box.h"
#include "ui/forms/form.h"
#include "ui/message_boxes.h"

namespace ui {

class frmWPM;

// The details of an end-of-batch report: every failure of the batch with its description.
std::u16string FailureList(const std::vector<std::u16string>& failures);

class WindowServices : public core::UiServices {
  public:
    // `main` owns every window and box the services show; `keepBackup` says whether backups stay.
    WindowServices(forms::Form& main, const forms::CheckBox& keepBackup, core::RunState& state,
                   platform::FileSystem& fs, platform::PendingError& error, MessageBoxes& boxes);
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
    // Paints what the progress window still owes the screen, before a box or dialog covers it.
    void PaintProgress();

    forms::Form& main_;
    const forms::CheckBox& keepBackup_;
    core::RunState& state_;
    platform::FileSystem& fs_;
    platform::PendingError& error_;
    MessageBoxes& boxes_;
    std::unique_ptr<frmWPM> progress_;
};

}  // namespace ui
