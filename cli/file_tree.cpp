// SPDX-License-Identifier: MIT
#include "cli/file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/file_system.h"
#include "platform/name_pattern.h"

namespace cli {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

TreeEntry ProblemOf(int err, std::string host) {
    if (err == ENOENT || err == ENOTDIR) return {std::move(host), EntryReason::NotFound, 0};
    return {std::move(host), EntryReason::HostError, err};
}

bool IsHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

std::vector<std::string> NamesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        if (slash > from) names.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return names;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string WorkingDirectory() {
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) return {};
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(cwd.find('\0'));
    return cwd;
}

// The host's own resolution of a directory, links and ".." included, as the shell would walk it.
bool RealPath(const std::string& path, std::string& real, int& err) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        err = errno;
        return false;
    }
    real = resolved.get();
    return true;
}

// One directory met in the walk, with its path below the PATH argument that led to it, and the
// device it is on.
struct PendingDirectory {
    std::string host;
    std::string relative;
    dev_t dev = 0;
};

// An entry of a directory's listing, with what the listing tells of it.
struct ListedEntry {
    std::string name;
    unsigned char type = DT_UNKNOWN;
    ino_t ino = 0;
};

class Walk {
  public:
    explicit Walk(const WalkRules& rules) : rules_(rules) {}

    void Path(const std::string& given) {
        std::string absolute = given;
        if (absolute.empty() || absolute[0] != '/') absolute = Join(WorkingDirectory(), given);
        while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();

        // The directory part is resolved; the last name stays as given, so that a link the user
        // named is worked on under that name.
        const std::size_t slash = absolute.rfind('/');
        const std::string last = absolute.substr(slash + 1);
        std::string resolved;
        int err = 0;
        const bool whole = last.empty() || last == "." || last == "..";
        const std::string parent = slash == 0 ? "/" : absolute.substr(0, slash);
        if (!RealPath(whole ? absolute : parent, resolved, err)) {
            entries_.push_back(ProblemOf(err, absolute));
            return;
        }
        if (!whole) resolved = Join(resolved, last);

        struct stat st {};
        if (::stat(resolved.c_str(), &st) != 0) {
            entries_.push_back(ProblemOf(errno, resolved));
        } else if (S_ISREG(st.st_mode)) {
            File(resolved, st);
        } else if (S_ISDIR(st.st_mode)) {
            Tree(resolved, st);
        } else if (files_.insert({st.st_dev, st.st_ino}).second) {
            Problem(resolved, EntryReason::NotRegular);
        }
    }

    std::vector<TreeEntry> Take() { return std::move(entries_); }

  private:
    void Problem(const std::string& host, EntryReason reason) {
        entries_.push_back({host, reason, 0});
    }

    void File(const std::string& host, const struct stat& st) {
        if (files_.insert({st.st_dev, st.st_ino}).second) entries_.push_back({host});
    }

    // Depth first with a stack of its own: an archive nested deeper than the call stack allows
    // is still walked.
    void Tree(const std::string& root, const struct stat& rootStat) {
        std::vector<PendingDirectory> pending{{root, {}, rootStat.st_dev}};
        directories_.insert({rootStat.st_dev, rootStat.st_ino});
        while (!pending.empty()) {
            const PendingDirectory dir = std::move(pending.back());
            pending.pop_back();
            std::vector<PendingDirectory> subdirectories = Directory(dir);
            // Reversed onto the stack, so that they come off it in name order.
            for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it)
                pending.push_back(std::move(*it));
        }
    }

    // The entries of one directory in byte order of their names, or none after reporting why it
    // cannot be read.
    std::vector<ListedEntry> Names(const std::string& dir) {
        std::vector<ListedEntry> names;
        const std::unique_ptr<DIR, DirCloser> stream(::opendir(dir.c_str()));
        if (!stream) {
            entries_.push_back(ProblemOf(errno, dir));
            return {};
        }
        errno = 0;
        while (const dirent* entry = ::readdir(stream.get())) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back({std::move(name), entry->d_type, entry->d_ino});
            errno = 0;
        }
        if (errno != 0) {
            entries_.push_back(ProblemOf(errno, dir));
            return {};
        }
        std::sort(names.begin(), names.end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
        return names;
    }

    // Takes the files of one directory; returns its subdirectories (when walking recursively)
    // that were not met before.
    std::vector<PendingDirectory> Directory(const PendingDirectory& dir) {
        std::vector<PendingDirectory> subdirectories;
        const std::vector<ListedEntry> listing = Names(dir.host);
        // The listing serves for a plain file where it numbers files as their status does, and
        // where the directory may be searched: one that may be listed but not searched lists
        // names that cannot be looked at.
        const bool listingServes = !listing.empty() && ListingTellsIdentity(dir.host) &&
                                   ::faccessat(AT_FDCWD, dir.host.c_str(), X_OK, AT_EACCESS) == 0;
        for (const ListedEntry& listed : listing) {
            const std::string& name = listed.name;
            PendingDirectory entry{Join(dir.host, name),
                                   dir.relative.empty() ? name : dir.relative + "/" + name};
            if (IsExcluded(entry.relative)) continue;
            struct stat st {};
            if (!StatusOf(listed, dir, listingServes, entry.host, st)) continue;
            entry.dev = st.st_dev;
            if (const auto passedOver = PassedOver(name, entry.host, st)) {
                if (*passedOver != EntryReason::None) Problem(entry.host, *passedOver);
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (rules_.recursive && directories_.insert({st.st_dev, st.st_ino}).second)
                    subdirectories.push_back(std::move(entry));
            } else if (rules_.wanted(name)) {
                if (S_ISREG(st.st_mode)) {
                    File(entry.host, st);
                } else if (files_.insert({st.st_dev, st.st_ino}).second) {
                    Problem(entry.host, EntryReason::NotRegular);
                }
            }
        }
        return subdirectories;
    }

    // Whether the inode numbers of the listing of `dir` are those its files' status gives: on
    // the local file systems named here, yes; a union or network file system may number a listing
    // otherwise, and two files of different layers could then look like one.
    static bool ListingTellsIdentity(const std::string& dir) {
        struct statfs info {};
        if (::statfs(dir.c_str(), &info) != 0) return false;
        switch (static_cast<unsigned long>(info.f_type)) {
            case 0xEF53UL:      // ext2, ext3, ext4
            case 0x58465342UL:  // xfs
            case 0x01021994UL:  // tmpfs
            case 0x9123683EUL:  // btrfs
                return true;
            default:
                return false;
        }
    }

    // What the walk needs of an entry: its kind, and its identity for a file, which only keeps a
    // file of several hard links from being taken twice. A plain file's listing tells both (its
    // device is its directory's; a file mounted over an entry keeps the identity of the one
    // beneath), so it is not looked up again: the batch looks at every file anyway. Any other
    // entry, one whose listing does not say what it is or does not serve (`listingServes`), and
    // one at a path too long for the host, which a lookup refuses, is looked up. False,
    // after reporting why, when it cannot be looked at; false too when it has gone since the
    // listing.
    bool StatusOf(const ListedEntry& listed, const PendingDirectory& dir, bool listingServes,
                  const std::string& host, struct stat& st) {
        if (listed.type == DT_REG && listingServes && host.size() < PATH_MAX) {
            st.st_mode = S_IFREG;
            st.st_dev = dir.dev;
            st.st_ino = listed.ino;
            return true;
        }
        if (::lstat(host.c_str(), &st) == 0) return true;
        if (errno != ENOENT) entries_.push_back(ProblemOf(errno, host));
        return false;
    }

    // A link or hidden entry is passed over: with its line (the reason) where it would have been
    // taken, without one (None) where it would not; nullopt for any other entry.
    std::optional<EntryReason> PassedOver(const std::string& name, const std::string& host,
                                          const struct stat& st) const {
        const bool link = S_ISLNK(st.st_mode);
        const bool hidden = !rules_.hidden && IsHidden(name);
        if (!link && !hidden) return std::nullopt;
        bool directory = S_ISDIR(st.st_mode);
        struct stat target {};
        if (link && ::stat(host.c_str(), &target) == 0) directory = S_ISDIR(target.st_mode);
        const bool wouldTake = directory ? rules_.recursive : rules_.wanted(name);
        if (!wouldTake) return EntryReason::None;
        return link ? EntryReason::Link : EntryReason::Hidden;
    }

    bool IsExcluded(const std::string& relative) const {
        return std::any_of(rules_.excludes.begin(), rules_.excludes.end(),
                           [&](const std::string& glob) { return Excludes(glob, relative); });
    }

    const WalkRules& rules_;
    std::set<Identity> files_;
    std::set<Identity> directories_;
    std::vector<TreeEntry> entries_;
};

}  // namespace

bool IsPassedOver(EntryReason reason) {
    return reason == EntryReason::Link || reason == EntryReason::Hidden;
}

bool Excludes(const std::string& glob, const std::string& relative) {
    const std::vector<std::string> globNames = NamesOf(glob);
    const std::vector<std::string> names = NamesOf(relative);
    if (globNames.empty() || names.empty()) return false;
    const auto matches = [](const std::string& pattern, const std::string& name) {
        return platform::MatchesPattern(platform::HostNameToText(pattern),
                                        platform::HostNameToText(name));
    };
    if (glob.find('/') == std::string::npos) return matches(globNames.front(), names.back());
    if (globNames.size() != names.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!matches(globNames[i], names[i])) return false;
    }
    return true;
}

std::vector<TreeEntry> GatherFiles(const std::vector<std::string>& paths, const WalkRules& rules) {
    Walk walk(rules);
    for (const std::string& path : paths) walk.Path(path);
    return walk.Take();
}

}  // namespace cli
