// SPDX-License-Identifier: MIT
#pragma once
// The files a run works on, gathered from the paths of the command line before any is touched.
//
// A path that names a file is taken as it is (a symbolic link the user named counts as what it
// points to); a directory gives its files whose names match one of the patterns, and with
// `recursive` those of its subdirectories, depth first, names in byte order. Below the command
// line nothing is followed through a link, so no walk can loop or leave the tree it was given:
// a link found there is reported in its place, as is a hidden entry (a name beginning with '.')
// unless `hidden`, each once and nothing of what lies behind it, where it would have been taken
// (a matching name, or a directory of a recursive walk). An excluded entry is left out without a
// word. Each file comes once, however many names or paths reach it: two names of one file would
// otherwise have it worked on twice. What cannot be walked (a missing path, an unreadable
// directory, a path too long for the host, a FIFO or device) becomes an entry of its own with the
// reason, in its place.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cli {

enum class EntryReason : std::uint8_t {
    None,        // a file to work on
    Link,        // a symbolic link found in a walk: passed over
    Hidden,      // a hidden entry found in a walk: passed over
    NotFound,    // the path names nothing
    NotRegular,  // a FIFO, device or socket
    HostError,   // the host refused the path or directory: `error` says why
};

struct TreeEntry {
    std::string host;  // absolute host path, directories resolved, the last name as found
    EntryReason reason = EntryReason::None;
    int error = 0;  // the errno of a HostError
};

// True for the passed-over reasons, which are no failure.
bool IsPassedOver(EntryReason reason);

using NameFilter = std::function<bool(const std::string& hostName)>;

struct WalkRules {
    bool recursive = false;
    bool hidden = false;                // walk hidden entries as any other
    NameFilter wanted;                  // the patterns, on a file's name
    std::vector<std::string> excludes;  // globs: a name, or with '/' a path below the PATH given
};

std::vector<TreeEntry> GatherFiles(const std::vector<std::string>& paths, const WalkRules& rules);

// Whether `glob` (from --exclude) leaves out the entry at `relative` (its path below the PATH
// argument, names joined by '/'): a glob without '/' is matched against the last name, one with
// '/' against the whole path, name by name; '*' and '?' never cross a '/'.
bool Excludes(const std::string& glob, const std::string& relative);

}  // namespace cli
