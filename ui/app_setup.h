// SPDX-License-Identifier: MIT
#pragma once
// What every window of the program expects from the application before the first one loads:
// the Japanese proportional Gothic at 9 points as the default font, and Qt's Japanese translation,
// so that the standard buttons of message boxes and dialogs read in Japanese.
#include <QApplication>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/file_picker.h"
#include "ui/frm_wp.h"

namespace ui {

inline constexpr double kDefaultFontPoints = 9.0;

// Settings the window system reads when the application object is made; call it before that.
void PrepareWindowSystem();
void InstallAppDefaults(QApplication& app);

// What lives as long as the program: the run state, the pending error, the host's file-system
// view, the file-open dialog over it, Qt's message boxes, and the main window over them. Made after
// the application object and its defaults; the main window is made, not yet shown, so that a caller
// can watch its native window before the first expose.
class Program {
  public:
    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    core::RunState& State() { return state_; }
    platform::PendingError& Error() { return error_; }
    platform::HostFileSystem& Fs() { return fs_; }
    frmWP& MainWindow() { return main_; }

  private:
    core::RunState state_;
    platform::PendingError error_;
    platform::HostFileSystem fs_;
    ViewFilePicker picker_;
    frmWP main_;  // last: it holds references to all of the above
};

}  // namespace ui
