// SPDX-License-Identifier: MIT
#include "ui/file_picker.h"

#include "ui/file_open_dialog.h"

namespace ui {

// Runs a modal dialog for one request and copies its selection out before the dialog is destroyed;
// any result but Accepted gives nothing.
std::optional<FileSelection> ViewFilePicker::PickFiles(QWidget* parent,
                                                       const FilePickRequest& request) {
    FileOpenDialog dialog(fs_, boxes_, request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Selection();
}

}  // namespace ui
