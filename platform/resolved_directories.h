// SPDX-License-Identifier: MIT
#pragma once
// The directories that paths were resolved to, kept so that a batch writing many files into one
// directory matches that directory's names once, not once per file.
//
// A kept resolution maps the names of a directory as the caller wrote them to the host names the
// case-blind walk matched, together with the device and inode of the directory it reached. It is
// used again only while the host path of those names still leads to that very directory: one
// stat of the whole path (which the kernel walks, following links as the view's walk does)
// replaces a lookup per name. A directory on the way that was renamed, removed or replaced by
// another directory or a link to one leads elsewhere or nowhere, and then the caller walks afresh.
#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class ResolvedDirectories {
  public:
    // The host names kept for `key` when `root` joined with them is still the directory they led
    // to; none otherwise (and the kept resolution is dropped).
    std::optional<std::vector<std::string>> Take(const std::u16string& key,
                                                 const std::string& root);

    // Keeps the resolution of `key` to `names` when they lead to a directory under `root`.
    void Keep(const std::u16string& key, const std::string& root,
              const std::vector<std::string>& names);

  private:
    struct Kept {
        std::vector<std::string> names;
        dev_t dev = 0;
        ino_t ino = 0;
    };
    std::unordered_map<std::u16string, Kept> kept_;
};

}  // namespace platform
