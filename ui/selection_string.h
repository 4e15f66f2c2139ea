// SPDX-License-Identifier: MIT
#pragma once
// The string that the batch driver reads for a set of chosen files.
//
// One file: its full path in drive-letter form. Several: their directory, then each name after a
// character 0, no character 0 at the end; a name may be a full path of its own. The file-open
// dialog limits the string's length; a drop onto the main window does not.
#include <string>
#include <vector>

#include "ui/file_picker.h"

namespace ui {

std::u16string SelectionString(const FileSelection& selection);

// The selection of dropped files, given as absolute host paths (bytes): the directory is the
// first file's, a file of another directory is named by its full path. Throws
// platform::PlatformError when a path lies on no drive of the view.
FileSelection SelectionOfHostPaths(platform::FileSystem& fs,
                                   const std::vector<std::string>& hostPaths);

}  // namespace ui
