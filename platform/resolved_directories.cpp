// SPDX-License-Identifier: MIT
#include "platform/resolved_directories.h"

#include <sys/stat.h>

#include "platform/drive_table.h"

namespace platform {
namespace {

// Resolutions kept at once; a batch writes into one or two directories.
constexpr std::size_t kMaxKept = 16;

// Follows links, so a link to a directory passes; a stat that fails for whatever reason counts as
// no directory.
bool DirectoryAt(const std::string& host, struct stat& st) {
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::vector<std::string>> ResolvedDirectories::Take(const std::u16string& key,
                                                                  const std::string& root) {
    const auto found = kept_.find(key);
    if (found == kept_.end()) return std::nullopt;
    const Kept& kept = found->second;
    struct stat st {};
    // Device and inode are compared together, since an inode number is unique only within its
    // device.
    if (DirectoryAt(JoinHostNames(root, kept.names, kept.names.size()), st) &&
        st.st_dev == kept.dev && st.st_ino == kept.ino) {
        return kept.names;
    }
    // `kept` refers into the map and dangles from here on.
    kept_.erase(found);
    return std::nullopt;
}

void ResolvedDirectories::Keep(const std::u16string& key, const std::string& root,
                               const std::vector<std::string>& names) {
    struct stat st {};
    if (!DirectoryAt(JoinHostNames(root, names, names.size()), st)) return;
    // With 16 resolutions kept, a 17th key empties the map first, which costs only fresh walks;
    // renewing a key already there drops nothing.
    if (kept_.size() >= kMaxKept && kept_.find(key) == kept_.end()) kept_.clear();
    kept_[key] = Kept{names, st.st_dev, st.st_ino};
}

}  // namespace platform
