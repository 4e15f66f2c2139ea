// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog itself, behind an interface so that tests can script it. It only asks the
// user for existing files; CommonDialog turns the answer into the string the batch reads.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace ui {

struct FilePickRequest {
    QString title;
    QStringList nameFilters;
    int selectedFilter = 0;  // index into nameFilters
    QString directory;       // host path; empty: the dialog's default place
    QString defaultSuffix;   // without the dot; empty for none
    bool multiSelect = false;
};

class FilePicker {
  public:
    virtual ~FilePicker() = default;
    // The absolute host paths of the chosen files, in the order the dialog gives them; nothing when
    // the user cancelled.
    virtual std::optional<QStringList> PickExistingFiles(QWidget* parent,
                                                         const FilePickRequest& request) = 0;
};

// Qt's file dialog: the desktop's own where the platform offers one, Qt's widget dialog otherwise.
class QtFilePicker : public FilePicker {
  public:
    std::optional<QStringList> PickExistingFiles(QWidget* parent,
                                                 const FilePickRequest& request) override;
};

}  // namespace ui
