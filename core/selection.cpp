// SPDX-License-Identifier: MIT
#include "core/selection.h"

namespace core {

std::u16string OneFileDirectory(std::u16string_view path) {
    // Index 3 is position 4: the backslash of a drive's root (position 3) never splits, so a file
    // in the root keeps that backslash in its directory.
    const std::size_t split = path.rfind(u'\\');
    if (split != std::u16string_view::npos && split >= 3)
        return std::u16string(path.substr(0, split));
    std::u16string root(path.substr(0, 2));
    root += u'\\';
    return root;
}

std::u16string SeveralFilesDirectory(std::u16string_view head) {
    std::u16string directory(head);
    if (directory.size() == 2) directory += u'\\';
    return directory;
}

std::vector<std::u16string> SelectedNames(std::u16string_view selection,
                                          std::size_t firstSeparator) {
    std::vector<std::u16string> names;
    std::size_t p = firstSeparator;
    for (;;) {
        const std::size_t q = selection.find(kSeparator, p + 1);
        if (q == std::u16string_view::npos) {
            names.emplace_back(selection.substr(p + 1));
            return names;
        }
        names.emplace_back(selection.substr(p + 1, q - p - 1));
        p = q;
    }
}

bool IsFullPathName(std::u16string_view name) {
    return name.size() >= 3 && name[1] == u':' && name[2] == u'\\';
}

bool IsNameInHead(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/") == std::u16string_view::npos;
}

}  // namespace core
