// SPDX-License-Identifier: MIT
#include "platform/directory_index.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/host_io.h"

namespace platform {
namespace {

// Listings kept at once; a batch works in one or two directories.
constexpr std::size_t kMaxListings = 16;

// Seconds and nanoseconds must both agree, so two changes within one second still count as
// different times where the file system records them that finely.
bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Owns the directory stream, so it is closed on every way out of Current, including a throw in the
// middle of reading. Copying is deleted because two owners would close the same stream twice.
class DirHandle {
  public:
    explicit DirHandle(DIR* dir) : dir_(dir) {}
    ~DirHandle() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    DIR* Get() const { return dir_; }

  private:
    DIR* dir_;
};

}  // namespace

// Device and inode catch another directory put at the same path. The change time catches a
// directory whose modification time was set back afterwards.
bool DirectoryIndex::Stamp::operator==(const Stamp& other) const {
    return dev == other.dev && ino == other.ino && SameTime(mtim, other.mtim) &&
           SameTime(ctim, other.ctim);
}

// Uses stat rather than lstat, so a directory reached through a link is dated by its target, where
// the entries change. Every failure gives none, whatever its errno.
std::optional<DirectoryIndex::Stamp> DirectoryIndex::StampOf(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

const DirectoryIndex::Listing* DirectoryIndex::Current(const std::string& dir, bool rescan,
                                                       const Stamp* known) {
    const std::optional<Stamp> stamp = known != nullptr ? *known : StampOf(dir);
    if (!stamp) {
        listings_.erase(dir);
        return nullptr;
    }
    auto kept = listings_.find(dir);
    if (kept != listings_.end() && !rescan) {
        Listing& listing = kept->second;
        if (listing.stamp == *stamp) return &listing;
        // The times moved, but a change recorded by Applied accounts for one such move: the new
        // stamp is adopted and the flag cleared. With a stamp of T1 and the flag set, finding T2
        // keeps the listing; finding T3 later reads the directory again. Another device or inode
        // is never accepted this way.
        if (listing.ownChange && listing.stamp.dev == stamp->dev &&
            listing.stamp.ino == stamp->ino) {
            listing.stamp = *stamp;
            listing.ownChange = false;
            return &listing;
        }
    }

    DirHandle handle(::opendir(dir.c_str()));
    if (handle.Get() == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) return nullptr;
        ThrowHostErrno(errno);
    }
    Listing listing;
    // This stamp was taken before the directory was opened. A change during the reading therefore
    // leaves it older than the directory, and the next lookup reads again; a stamp taken
    // afterwards would hide that change.
    listing.stamp = *stamp;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(handle.Get());
        if (entry == nullptr) {
            if (errno != 0) ThrowHostErrno(errno);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // Names that differ only in ASCII case share one key, each kept as the directory spells
        // it: "Readme" and "README" become two names under one entry.
        listing.byFolded[FoldAscii(entry->d_name)].emplace_back(entry->d_name);
    }
    // A seventeenth directory empties the whole map instead of pushing out one listing; reading a
    // kept directory again does not. Pointers returned earlier by Current are invalid after this.
    if (listings_.size() >= kMaxListings && kept == listings_.end()) listings_.clear();
    Listing& stored = listings_[dir];
    stored = std::move(listing);
    return &stored;
}

// Returns a copy of the names, so the result stays usable when a later call replaces or drops the
// listing.
std::vector<std::string> DirectoryIndex::Lookup(const std::string& dir, const std::string& name,
                                                bool rescan, const Stamp* known) {
    const Listing* listing = Current(dir, rescan, known);
    if (listing == nullptr) return {};
    const auto found = listing->byFolded.find(FoldAscii(name));
    if (found == listing->byFolded.end()) return {};
    return found->second;
}

std::optional<std::string> DirectoryIndex::Find(const std::string& dir, const std::string& name,
                                                struct stat* entry) {
    struct stat st {};
    if (::lstat(JoinHost(dir, name).c_str(), &st) == 0) {
        if (entry != nullptr) *entry = st;
        return name;
    }
    // Some part of `dir` is not a directory, so it holds no entries. ENOENT goes on to the
    // listing, since it may mean only that the name has another case.
    if (errno == ENOTDIR) return std::nullopt;
    if (errno != ENOENT) ThrowHostErrno(errno);
    return MatchIgnoringCase(dir, name, entry, nullptr);
}

std::optional<std::string> DirectoryIndex::FindOtherCase(const std::string& dir,
                                                         const std::string& name,
                                                         struct stat* entry, bool& dirThere) {
    // The stat that tells whether the directory is there dates its kept listing too.
    struct stat st {};
    dirThere = ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!dirThere) return std::nullopt;
    const Stamp stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
    return MatchIgnoringCase(dir, name, entry, &stamp);
}

std::optional<std::string> DirectoryIndex::MatchIgnoringCase(const std::string& dir,
                                                             const std::string& name,
                                                             struct stat* entry,
                                                             const Stamp* known) {
    // Folding changes ASCII letters only, so a name such as "123.45" has no other spelling to look
    // for, and the directory need not be read.
    if (!HasAsciiLetter(name)) return std::nullopt;
    struct stat st {};
    // The second pass runs only when the listing held matches and none of them still stood. It
    // forces a fresh read and takes a new stamp, as `known` may be out of date by then.
    for (bool rescan : {false, true}) {
        std::vector<std::string> candidates = Lookup(dir, name, rescan, rescan ? nullptr : known);
        // A name the listing does not hold is absent: a listing is read again only when a name it
        // holds has gone.
        if (candidates.empty()) return std::nullopt;
        std::vector<std::string> standing;
        struct stat standingStat {};
        for (std::string& candidate : candidates) {
            if (::lstat(JoinHost(dir, candidate).c_str(), &st) == 0) {
                standing.push_back(std::move(candidate));
                standingStat = st;
            }
        }
        // Names that differ only in letter case are different files on this host; which of them
        // the user meant cannot be told, and a guess could act on the wrong one.
        if (standing.size() > 1) throw AmbiguousName{};
        if (standing.size() == 1) {
            if (entry != nullptr) *entry = standingStat;
            return standing.front();
        }
    }
    return std::nullopt;
}

std::vector<std::string> DirectoryIndex::KeptMatches(const std::string& dir,
                                                     const std::string& name) const {
    // No stamp is compared and the ownChange flag is left alone, so the answer may be older than
    // the directory.
    const auto kept = listings_.find(dir);
    if (kept == listings_.end()) return {};
    const auto found = kept->second.byFolded.find(FoldAscii(name));
    if (found == kept->second.byFolded.end()) return {};
    return found->second;
}

// Must run before the change is made: AfterChange adopts the new times without comparing them, so
// a change by another program that went unnoticed here would stay hidden.
void DirectoryIndex::BeforeChange(const std::string& dir) {
    auto kept = listings_.find(dir);
    if (kept == listings_.end()) return;
    const std::optional<Stamp> stamp = StampOf(dir);
    if (!stamp || !(*stamp == kept->second.stamp)) listings_.erase(kept);
}

void DirectoryIndex::AfterChange(const std::string& dir, const std::string& added,
                                 const std::string& removed) {
    auto kept = listings_.find(dir);
    if (kept == listings_.end()) return;
    const std::optional<Stamp> stamp = StampOf(dir);
    if (!stamp) {
        listings_.erase(kept);
        return;
    }
    kept->second.stamp = *stamp;
    Apply(kept->second, added, removed);
}

void DirectoryIndex::Applied(const std::string& dir, const std::string& added,
                             const std::string& removed) {
    auto kept = listings_.find(dir);
    if (kept == listings_.end()) return;
    // The stamp stays as it was; the flag lets Current adopt the next one it sees. Several changes
    // before that lookup share the one flag.
    kept->second.ownChange = true;
    Apply(kept->second, added, removed);
}

// An empty name means nothing was removed or added. Removal comes first, so a rename from "a.txt"
// to "A.TXT", which share a key, leaves just the new spelling.
void DirectoryIndex::Apply(Listing& listing, const std::string& added, const std::string& removed) {
    if (!removed.empty()) {
        auto names = listing.byFolded.find(FoldAscii(removed));
        if (names != listing.byFolded.end()) {
            std::erase(names->second, removed);
            if (names->second.empty()) listing.byFolded.erase(names);
        }
    }
    if (!added.empty()) {
        auto& names = listing.byFolded[FoldAscii(added)];
        // A name listed twice would pass lstat twice in MatchIgnoringCase and be reported as
        // ambiguous.
        if (std::find(names.begin(), names.end(), added) == names.end()) names.push_back(added);
    }
}

}  // namespace platform
