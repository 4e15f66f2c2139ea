// SPDX-License-Identifier: MIT
#include "ui/common_dialog.h"

#include "platform/errors.h"
#include "ui/file_filter.h"
#include "ui/selection_string.h"

namespace ui {

// Turns the public settings into a FilePickRequest, has picker_ show the dialog, and leaves the
// answer in FileName. The settings must be made before the call. A cancelled or empty choice
// throws or clears FileName, as CancelError says.
void CommonDialog::ShowOpen(QWidget* parent) {
    FilePickRequest request;
    request.title = DialogTitle;
    request.filters = FiltersFromPipes(Filter);
    // FilterIndex counts from 1 and the request from 0: 2 becomes 1, and 0 or less becomes 0.
    request.selectedFilter = FilterIndex > 0 ? static_cast<std::size_t>(FilterIndex - 1) : 0;
    request.directory = InitDir;
    request.defaultExt = DefaultExt;
    request.multiSelect = (Flags & kOfnAllowMultiSelect) != 0;

    const std::optional<FileSelection> chosen = picker_.PickFiles(parent, request);
    if (!chosen || chosen->names.empty()) {
        if (CancelError) throw platform::PlatformError(platform::ErrorNumber::Cancel);
        FileName.clear();
        return;
    }
    FileName = LimitedSelectionString(*chosen);
}

std::u16string CommonDialog::LimitedSelectionString(const FileSelection& selection) const {
    std::u16string result = SelectionString(selection);
    if (result.size() > static_cast<std::size_t>(MaxFileSize)) {
        throw platform::PlatformError(platform::ErrorNumber::NameTooLong);
    }
    return result;
}

}  // namespace ui
