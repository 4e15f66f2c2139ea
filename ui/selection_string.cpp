// SPDX-License-Identifier: MIT
#include "ui/selection_string.h"

#include "ui/view_paths.h"

namespace ui {

std::u16string SelectionString(const FileSelection& selection) {
    // A single name gets no character 0: it is joined to the directory unless it is a full path
    // already. With no names at all, the code below returns the directory alone.
    if (selection.names.size() == 1) {
        const std::u16string& name = selection.names.front();
        return IsFullPath(name) ? name : JoinName(selection.directory, name);
    }
    std::u16string result = selection.directory;
    for (const std::u16string& name : selection.names) {
        result += u'\0';
        result += name;
    }
    return result;
}

FileSelection SelectionOfHostPaths(platform::FileSystem& fs,
                                   const std::vector<std::string>& hostPaths) {
    FileSelection selection;
    for (const std::string& host : hostPaths) {
        const std::u16string path = fs.FromHost(host);
        // Each pass adds a name, so this holds for the first file alone, which fixes the directory
        // for the rest.
        if (selection.names.empty()) selection.directory = ParentFolder(path);
        // A root such as "c:\" is its own parent but has an empty last name, so it is kept as a
        // full path.
        if (ParentFolder(path) == selection.directory && !LastName(path).empty()) {
            selection.names.push_back(LastName(path));
        } else {
            selection.names.push_back(path);
        }
    }
    return selection;
}

}  // namespace ui
