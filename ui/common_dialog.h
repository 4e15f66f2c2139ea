// SPDX-License-Identifier: MIT
#pragma once
// The main window's file-open dialog with the settings the run buttons make, and the string it
// hands to the batch driver.
//
// For one file the string is its full path in drive-letter form; for several it is their
// directory, then each name after a character 0. Cancelling raises ErrorNumber::Cancel when
// CancelError is set; a string longer than MaxFileSize is a failure (ErrorNumber::NameTooLong),
// so that no batch runs on a cut-off list.
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "ui/file_picker.h"

namespace ui {

// The open-file-name flags the dialog honours; the others it always behaves by.
inline constexpr std::int32_t kOfnAllowMultiSelect = 0x200;

class CommonDialog {
  public:
    CommonDialog(FilePicker& picker, platform::FileSystem& fs) : picker_(picker), fs_(fs) {}

    bool CancelError = false;
    std::int32_t MaxFileSize = 256;
    std::int32_t FilterIndex = 0;  // 1 is the first filter
    std::int32_t Flags = 0;
    std::u16string Filter;
    std::u16string DialogTitle;
    std::u16string FileName;
    std::u16string InitDir;  // drive-letter form; empty: the default place
    std::u16string DefaultExt;

    // Shows the dialog modally; on OK, FileName holds the string. Throws PlatformError.
    void ShowOpen(QWidget* parent);

    // The string of a selection (absolute host paths, all in one directory as the dialog gives
    // them). Throws when a path lies on no drive or the string is too long.
    std::u16string SelectionString(const QStringList& hostPaths);

  private:
    QString HostDirectory();

    FilePicker& picker_;
    platform::FileSystem& fs_;
};

}  // namespace ui
