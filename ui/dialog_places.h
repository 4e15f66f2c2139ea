// SPDX-License-Identifier: MIT
#pragma once
// The places the file-open dialog offers beside its list, as desktop file dialogs do: the home
// folder, the desktop folder (the one the desktop's user folders name, else Desktop in the home
// folder), every drive root of the view, and the folder of the last batch. A place that the view
// cannot reach, or a folder that does not exist, is left out; a drive that is not ready stays, so
// that choosing it says why it cannot open.
#include <QString>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ui {

struct Place {
    enum class Kind { Home, Desktop, Drive, LastBatch };
    Kind kind;
    QString label;
    std::u16string folder;  // drive-letter form
};

std::vector<Place> DialogPlaces(platform::FileSystem& fs, const std::u16string& lastBatchFolder);

}  // namespace ui
