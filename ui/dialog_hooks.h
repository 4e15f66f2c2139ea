// SPDX-License-Identifier: MIT
#pragma once
// The two windows that the main window opens but does not build itself: the output-directory
// dialog (behind UiServices::ChooseOutDir) and the About box.
#include <QWidget>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/message_boxes.h"

namespace ui {

// Loads frmDir, shows it modally and returns when it has closed; the outcome is left in
// state.DirChoice (the chosen directory, lower-cased, or empty when the dialog was not left by OK).
// The dialog's messages are shown by `boxes`, as the main window's are.
void RunOutputDirectoryDialog(core::RunState& state, platform::FileSystem& fs,
                              platform::PendingError& error, MessageBoxes& boxes, QWidget* parent);

// Loads frmAbout, shows it modally with its messages shown by `boxes`, and returns when it has
// closed.
void RunAboutBox(MessageBoxes& boxes, QWidget* parent);

}  // namespace ui
