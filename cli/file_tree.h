// SPDX-License-Identifier: MIT
#pragma once
// The files a run works on, gathered from the paths of the command line before any is touched.
//
// A path that names a file is taken as it is; a directory gives its files whose names match one
// of the patterns, and with `recursive` those of its subdirectories, depth first, names in byte
// order. A symbolic link to a file counts as that file; a link to a directory is never followed
// below the command line (so no walk can loop or leave the tree it was given). Each file comes
// once, however many names or paths reach it: two names of one file would otherwise have it
// worked on twice. What cannot be walked (a missing path, an unreadable directory, a path that
// names neither a file nor a directory) becomes an entry of its own with the reason, in its place.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct TreeEntry {
    std::string host;        // absolute host path, directories resolved, the last name as found
    std::u16string problem;  // empty for a file to work on; else why the path gave none
};

using NameFilter = std::function<bool(const std::string& hostName)>;

std::vector<TreeEntry> GatherFiles(const std::vector<std::string>& paths, bool recursive,
                                   const NameFilter& wanted);

}  // namespace cli
