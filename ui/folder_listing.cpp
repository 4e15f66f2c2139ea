// SPDX-License-Identifier: MIT
#include "ui/folder_listing.h"

#include <algorithm>

#include "ui/host_name_display.h"
#include "ui/view_paths.h"

namespace ui {

namespace {

std::vector<ListedEntry> Sorted(std::vector<std::u16string> names) {
    struct Keyed {
        QString key;
        ListedEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::u16string& name : names) {
        QString shown = DisplayName(name);
        keyed.push_back({FoldForMatching(shown), {std::move(name), std::move(shown)}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.entry.name < b.entry.name;  // names that differ only in case keep one order
    });
    std::vector<ListedEntry> entries;
    entries.reserve(keyed.size());
    for (Keyed& k : keyed) entries.push_back(std::move(k.entry));
    return entries;
}

}  // namespace

FolderListing ListFolder(platform::FileSystem& fs, const std::u16string& folder,
                         const FileFilter* filter) {
    // Subdirectories() fails for a folder that is gone; the pattern search would answer "none".
    std::vector<std::u16string> folders = fs.Subdirectories(folder);
    std::vector<std::u16string> files = fs.FindPlainFiles(JoinName(folder, u"*"));
    if (filter != nullptr) {
        std::erase_if(files, [&](const std::u16string& name) { return !filter->Matches(name); });
    }
    return {Sorted(std::move(folders)), Sorted(std::move(files))};
}

}  // namespace ui
