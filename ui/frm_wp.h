// SPDX-License-Identifier: MIT
#pragma once
// frmWP, the main window: three batch operations, each in a frame with its description and a run
// button; the keep-backup check box; exit and About buttons.
//
// A run button sets up the file-open dialog for its operation, hands the dialog's string to the
// batch driver and reports the result from RunState::FileCount. Files dropped on a frame run that
// frame's batch the same way, with the string of the dropped files and no limit on its length. The
// window owns the window services of its batches (WindowServices), which show their boxes over it,
// read its check box and repaint it; the progress window and the two dialogs are other classes.
#include <functional>
#include <memory>
#include <string>

#include "core/batch_context.h"
#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/common_dialog.h"
#include "ui/forms/check_box.h"
#include "ui/forms/command_button.h"
#include "ui/forms/form.h"
#include "ui/forms/frame.h"
#include "ui/forms/label.h"
#include "ui/frame_drops.h"
#include "ui/message_boxes.h"
#include "ui/window_services.h"

namespace ui {

class frmWP {
  public:
    using BatchRunner = std::function<void(core::BatchContext&, std::u16string&)>;

    struct Setup {
        core::RunState& state;
        platform::FileSystem& fs;
        platform::PendingError& error;
        FilePicker& picker;
        MessageBoxes& boxes;
        BatchRunner runBatch;  // the batch driver; core::FileOpen when empty
        std::function<void()>
            endProgram;  // ends the program at once; the event loop's exit when empty
    };

    explicit frmWP(const Setup& setup);
    ~frmWP();
    frmWP(const frmWP&) = delete;
    frmWP& operator=(const frmWP&) = delete;

    // Loads the window (its load handler runs once) and shows it with the focus on Command1.
    void Show();
    void Load();

    core::UiServices& Services() { return *services_; }

    // Whether Check1 asks for the backups of rewritten files to stay.
    bool KeepBackup() const;

    // --- the window and its controls --------------------------------------------------------
    forms::Form Me;
    // One frame per operation: WRD fix, newline conversion, header files.
    forms::Frame Frame1[3]{forms::Frame(Me), forms::Frame(Me), forms::Frame(Me)};
    // The description of the operation, inside its frame.
    forms::Label Label1[3]{forms::Label(Frame1[0]), forms::Label(Frame1[1]),
                           forms::Label(Frame1[2])};
    forms::CommandButton Command1{Frame1[0]};  // run the WRD fix
    forms::CommandButton Command2{Frame1[1]};  // run the newline conversion
    forms::CommandButton Command3{Frame1[2]};  // run the header file creation
    forms::CommandButton Command4{Me};         // exit the program
    forms::CommandButton Command5{Me};         // show the About box
    forms::CheckBox Check1{Me};                // keep the backups of rewritten files
    CommonDialog CommonDialog1;                // the file-open dialog of all three run buttons

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Form_Unload();
    // Files dropped on Frame1(frame) or what it holds, as absolute host paths.
    void Frame1_DropFiles(int frame, const std::vector<std::string>& hostPaths);

  private:
    struct RunButton;
    static const RunButton& RowOf(int frame);
    void Run(const RunButton& button);
    void RunBatch(const RunButton& button, std::u16string fileName);
    void ShowResult(const RunButton& button);
    std::u16string ResultMessage(const RunButton& button) const;

    core::RunState& state_;
    platform::FileSystem& fs_;
    platform::PendingError& error_;
    MessageBoxes& boxes_;
    BatchRunner runBatch_;
    std::function<void()> endProgram_;
    std::unique_ptr<WindowServices> services_;
    std::unique_ptr<FrameDrops> drops_;
    bool loaded_ = false;
    bool running_ = false;  // a batch is under way: no drop is taken meanwhile
};

}  // namespace ui
