// SPDX-License-Identifier: MIT
#pragma once
// The files that dropped paths stand for. A dropped file is itself; a dropped folder (or a link to
// one) stands for the files in it as devezar-batch takes them from a folder it is given without
// walking below it or into hidden entries: its plain files whose names pass the frame's filter,
// in byte order of their names, passing over every entry whose name begins with a dot, every
// link found in it and its subfolders. A name typed in the file-open dialog is no drop and keeps
// the view's own rules.
#include <functional>
#include <string>
#include <vector>

namespace ui {

using WantedName = std::function<bool(const std::u16string& viewName)>;

// The host paths of the files, in the drop's order. Throws platform::PlatformError when a
// dropped folder cannot be listed.
std::vector<std::string> FilesOfDroppedPaths(const std::vector<std::string>& hostPaths,
                                             const WantedName& wanted);

}  // namespace ui
