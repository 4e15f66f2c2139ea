// SPDX-License-Identifier: MIT
#pragma once
// The main window's file-open dialog with the settings the run buttons make, and the string it
// hands to the batch driver.
//
// For one file the string is its full path in drive-letter form; for several it is their
// directory, then each name after a character 0 (SelectionString). Cancelling raises
// ErrorNumber::Cancel when CancelError is set; a string longer than MaxFileSize is a failure
// (ErrorNumber::NameTooLong), so that no batch runs on a cut-off list.
#include <QWidget>
#include <cstdint>
#include <string>

#include "ui/file_picker.h"

namespace ui {

// The open-file-name flags the dialog honours; the others it always behaves by.
inline constexpr std::int32_t kOfnAllowMultiSelect = 0x200;

class CommonDialog {
  public:
    explicit CommonDialog(FilePicker& picker) : picker_(picker) {}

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

    // The string of a selection; throws when it is longer than MaxFileSize.
    std::u16string LimitedSelectionString(const FileSelection& selection) const;

  private:
    FilePicker& picker_;
};

}  // namespace ui
