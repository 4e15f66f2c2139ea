// SPDX-License-Identifier: MIT
#pragma once
// frmDir, the output-directory dialog behind UiServices::ChooseOutDir: a directory list and a
// drive list; OK leaves the open directory, lower-cased, in RunState::DirChoice.
//
// Whatever directory the list shows becomes the view's current directory on its drive, and a
// drive that opened becomes the current drive, so the next opening starts where this one ended.
// Every way out but OK (Cancel, Esc from any control, the title bar) leaves DirChoice empty,
// which the batch reads as a cancel. The dialog is made afresh for each showing.
#include <QWidget>
#include <cstdint>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/forms/command_button.h"
#include "ui/forms/dir_list_box.h"
#include "ui/forms/drive_list_box.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/message_boxes.h"
#include "ui/scale_layout.h"

namespace ui {

class frmDir {
  public:
    static constexpr float kDesignFontSize = 9.75f;

    frmDir(core::RunState& state, platform::FileSystem& fs, platform::PendingError& error,
           MessageBoxes& boxes, QWidget* owner);
    frmDir(const frmDir&) = delete;
    frmDir& operator=(const frmDir&) = delete;

    // The load handler: the drive of the last selection, the path label, DirChoice emptied, the
    // layout and the error report. Run once, before the window is shown.
    void Form_Load();
    // Shows the loaded window modally with the focus on the directory list; returns when it has
    // been unloaded.
    void ShowModal();

    // --- the window and its controls, in their tab order where they take the focus -------------
    forms::Form Me;
    // The directory list's caption, the open directory's path, the drive list's caption.
    forms::Label Label1[3]{forms::Label(Me), forms::Label(Me), forms::Label(Me)};
    forms::DirListBox Dir1;             // the directory to choose, its ancestors and subdirectories
    forms::DriveListBox Drive1;         // the drive whose directories Dir1 lists
    forms::CommandButton Command1{Me};  // OK
    forms::CommandButton Command2{Me};  // Cancel

    void Command1_Click();
    void Command2_Click();
    void Form_KeyPress(std::int16_t& KeyAscii);
    void Dir1_KeyPress(std::int16_t& KeyAscii);
    void Dir1_Change();
    void Drive1_Change();

  private:
    void OpenCurrentDirectory();
    ScaleTable LayoutTable();
    // A failure of a step that the dialog does not run under continue-on-error: shown at once.
    void ShowFailure(const platform::PlatformError& failure);

    core::RunState& state_;
    platform::FileSystem& fs_;
    platform::PendingError& error_;
    MessageBoxes& boxes_;
};

}  // namespace ui
