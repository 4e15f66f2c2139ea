// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog itself, behind an interface so that tests can script it. It only asks the
// user for existing files; CommonDialog turns the answer into the string the batch reads.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ui/file_filter.h"
#include "ui/message_boxes.h"

namespace ui {

struct FilePickRequest {
    std::u16string title;  // empty: "ファイルを開く"
    std::vector<FileFilter> filters;
    std::size_t selectedFilter = 0;  // index into filters
    std::u16string directory;        // drive-letter form; empty: the view's current directory
    std::u16string defaultExt;       // without the dot; empty for none
    bool multiSelect = false;
};

// What the user chose, in the view's own text, so that each name is exactly the host's bytes.
struct FileSelection {
    std::u16string directory;  // the folder the files were chosen in
    // Each a name in `directory`, a full drive-letter path (a file typed with its own folder), or
    // one pattern with * that stands for every file of the folder it matches.
    std::vector<std::u16string> names;
};

class FilePicker {
  public:
    virtual ~FilePicker() = default;
    // Nothing when the user cancelled.
    virtual std::optional<FileSelection> PickFiles(QWidget* parent,
                                                   const FilePickRequest& request) = 0;
};

// The program's own file-open dialog over the file-system view (FileOpenDialog). It never changes
// the view's current drive or directories.
class ViewFilePicker : public FilePicker {
  public:
    ViewFilePicker(platform::FileSystem& fs, MessageBoxes& boxes) : fs_(fs), boxes_(boxes) {}
    std::optional<FileSelection> PickFiles(QWidget* parent,
                                           const FilePickRequest& request) override;

  private:
    platform::FileSystem& fs_;
    MessageBoxes& boxes_;
};

}  // namespace ui
