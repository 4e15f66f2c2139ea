// SPDX-License-Identifier: MIT
#include "ui/folder_listing.h"

#include <algorithm>

#include "platform/folder_entries.h"
#include "ui/host_name_display.h"

namespace ui {

namespace {

std::vector<ListedEntry> Sorted(std::vector<ListedEntry> entries) {
    struct Keyed {
        QString key;
        ListedEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (ListedEntry& e : entries) keyed.push_back({FoldForMatching(e.shown), std::move(e)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.entry.name < b.entry.name;  // names that differ only in case keep one order
    });
    entries.clear();
    for (Keyed& k : keyed) entries.push_back(std::move(k.entry));
    return entries;
}

}  // namespace

FolderListing ListFolder(platform::FileSystem& fs, const std::u16string& folder,
                         const FileFilter* filter, bool showHidden) {
    // One pass over the host folder the view maps the path to: a folder of 10,000 files is read
    // once, with each entry's status, rather than once for the folders, once for the files and
    // once more for their sizes and times.
    std::vector<platform::FolderEntry> read =
        platform::ReadFolderEntries(fs.ToHost(folder), folder);
    FolderListing listing;
    for (platform::FolderEntry& e : read) {
        if (!showHidden && !e.name.empty() && e.name.front() == u'.') continue;
        if (!e.isFolder && filter != nullptr && !filter->Matches(e.name)) continue;
        QString shown = DisplayName(e.name);
        (e.isFolder ? listing.folders : listing.files)
            .push_back({std::move(e.name), std::move(shown), e.size, e.modified});
    }
    listing.folders = Sorted(std::move(listing.folders));
    listing.files = Sorted(std::move(listing.files));
    return listing;
}

}  // namespace ui
