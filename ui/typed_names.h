// SPDX-License-Identifier: MIT
#pragma once
// What the user typed into the file-open dialog's name box.
//
// Several names stand in double quotes ("a.txt" "b c.txt"); any other text is one name, blanks
// included. A name may be a path: absolute (c:\work\a.txt), from the root of the folder's drive
// (\work\a.txt), relative to another drive's current directory (d:a.txt) or to the folder
// (sub\a.txt, ..\a.txt); a slash separates names as a backslash does.
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ui {

std::vector<std::u16string> SplitTypedNames(const std::u16string& text);

// The absolute drive-letter path a typed name stands for, seen from `folder`, with "." and ".."
// taken away. Throws platform::PlatformError for a name that is no path of the view (a network
// path, a drive the view does not have).
std::u16string TypedPath(platform::FileSystem& fs, const std::u16string& folder,
                         const std::u16string& typed);

bool HasWildcard(const std::u16string& name);

}  // namespace ui
