// SPDX-License-Identifier: MIT
#include "ui/file_picker.h"

#include <QDir>
#include <QFileDialog>

namespace ui {

std::optional<QStringList> QtFilePicker::PickExistingFiles(QWidget* parent,
                                                           const FilePickRequest& request) {
    // The dialog must leave the process's current directory as it was. Qt's dialogs do not change
    // it, but a desktop's native one runs code that is not ours, so it is put back regardless.
    const QString currentBefore = QDir::currentPath();

    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    // The descriptions already name their patterns; the case-blind patterns stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The files are worked on under the names the user chose, not under their links' targets.
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setNameFilters(request.nameFilters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.nameFilters.size()) {
        dialog.selectNameFilter(request.nameFilters[request.selectedFilter]);
    }
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    dialog.setDefaultSuffix(request.defaultSuffix);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (QDir::currentPath() != currentBefore) QDir::setCurrent(currentBefore);
    if (!accepted) return std::nullopt;
    return dialog.selectedFiles();
}

}  // namespace ui
