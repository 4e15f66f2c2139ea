// SPDX-License-Identifier: MIT
#pragma once
// What the file-open dialog lists for one folder: its subfolders, then its plain files that the
// chosen filter lets through, each sorted by the name it shows (letter case ignored), with their
// sizes and modification times. Entries whose names begin with "." are hidden unless asked for,
// as desktop file dialogs hide them.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ui/file_filter.h"

namespace ui {

struct ListedEntry {
    std::u16string name;  // the view's text of the host name: what the dialog hands back
    QString shown;        // what the user sees (DisplayName)
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
};

struct FolderListing {
    std::vector<ListedEntry> folders;
    std::vector<ListedEntry> files;
};

// Throws platform::PlatformError when the folder cannot be read (it is gone, its drive is not
// ready). Without a filter every plain file is listed.
FolderListing ListFolder(platform::FileSystem& fs, const std::u16string& folder,
                         const FileFilter* filter, bool showHidden = false);

}  // namespace ui
