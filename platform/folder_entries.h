// SPDX-License-Identifier: MIT
#pragma once
// The subfolders and plain files of one host folder with their sizes and modification times, read
// in one pass: one listing and one status per entry, which is what a folder's view in a window
// needs and no more.
//
// The entries are those the file-system view names: a plain file is a regular file and a folder a
// directory, a symbolic link counting as what it points to; anything else (a device, a FIFO, a
// socket, a dangling link) is left out. Names are the view's text of the host bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::u16string name;
    bool isFolder = false;
    std::uint64_t size = 0;     // bytes; 0 for a folder
    std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
};

// In directory order. Throws PlatformError naming `shown` when the folder cannot be listed
// (ErrorNumber::PathNotFound when it is gone or is no folder); the list is complete when it is
// returned.
std::vector<FolderEntry> ReadFolderEntries(const std::string& hostFolder,
                                           const std::u16string& shown);

}  // namespace platform
