// SPDX-License-Identifier: MIT
#include "platform/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace platform {

namespace {

// Owns the directory stream, so that it is closed on each way out of the listing, a throw
// included. Copying is deleted because two owners would close the same stream twice.
class OpenFolder {
  public:
    explicit OpenFolder(const std::string& host) : dir_(::opendir(host.c_str())) {}
    ~OpenFolder() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    DIR* Get() const { return dir_; }

  private:
    DIR* dir_;
};

bool IsDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

std::vector<FolderEntry> ReadFolderEntries(const std::string& hostFolder,
                                           const std::u16string& shown) {
    OpenFolder folder(hostFolder);
    if (folder.Get() == nullptr) {
        // Saved at once, since later calls may overwrite errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) throw PlatformError(ErrorNumber::PathNotFound, shown);
        throw FromErrno(err, shown);
    }
    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on each pass because a failed fstatat below leaves it set.
        errno = 0;
        const dirent* entry = ::readdir(folder.Get());
        if (entry == nullptr) {
            // A listing that broke off would show a folder with files missing as if it were whole.
            if (errno != 0) throw FromErrno(errno, shown);
            return entries;
        }
        if (IsDotOrDotDot(entry->d_name)) continue;
        struct stat st {};
        // The name is looked up relative to the open directory, and flags of 0 follow a link to
        // its target. An entry deleted since it was listed fails here and is skipped.
        if (::fstatat(::dirfd(folder.Get()), entry->d_name, &st, 0) != 0) continue;
        const bool isFolder = S_ISDIR(st.st_mode);
        if (!isFolder && !S_ISREG(st.st_mode)) continue;
        entries.push_back({HostNameToText(entry->d_name), isFolder,
                           isFolder ? 0 : static_cast<std::uint64_t>(st.st_size),
                           static_cast<std::int64_t>(st.st_mtim.tv_sec)});
    }
}

}  // namespace platform
