// SPDX-License-Identifier: MIT
#pragma once
// Finds the entry of a host directory whose name equals a given name ignoring letter case.
//
// The exact name is tried first with one lstat, so a lookup of a name as the directory spells it
// costs nothing more. Only when that fails is the directory listed, and the listing is kept,
// folded, for later lookups: a batch over a directory of 100,000 upper-case names then lists it
// once, not once per file. A kept listing is used only while the directory's device, inode,
// modification and change times are those it was read at; the view's own changes are applied to
// it (so that a batch writing backups does not make each lookup list the directory again), and a
// name found in it is confirmed with lstat before it is returned. A listing that missed a
// same-tick change by another program can at worst answer "absent" for a name whose case differs;
// every caller then creates exclusively or fails, so no entry is ever overwritten on that account.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Thrown by DirectoryIndex::Find when no entry has the exact name and several match it ignoring
// case.
struct AmbiguousName {};

class DirectoryIndex {
  public:
    // As Find, for a caller whose own lstat found no entry of the exact name: `dirThere` tells
    // whether `dir` is a directory at all (when it is not, the answer says nothing about it).
    std::optional<std::string> FindOtherCase(const std::string& dir, const std::string& name,
                                             struct stat* entry, bool& dirThere);

    // The name of the entry of `dir` that matches `name` (exactly, else ignoring case), or none;
    // AmbiguousName when several match ignoring case and none exactly. An absent or unreadable
    // directory has no entries; other failures throw HostErrno. `entry`, when given, receives the
    // lstat of the entry found.
    std::optional<std::string> Find(const std::string& dir, const std::string& name,
                                    struct stat* entry = nullptr);

    // The names of the listing of `dir` (kept, or read now) that equal `name` ignoring case, not
    // confirmed one by one: none means that no entry matches, as far as the listing can tell (see
    // Applied). Empty for a directory that cannot be listed.
    std::vector<std::string> Listed(const std::string& dir, const std::string& name) {
        return Lookup(dir, name, false);
    }
    // Whether a listing of `dir` is kept (KeptMatches then answers from it).
    bool Keeps(const std::string& dir) const { return listings_.count(dir) != 0; }
    // Drops the kept listing of `dir`, which a failure of the view's own change showed stale.
    void Forget(const std::string& dir) { listings_.erase(dir); }

    // The names of a kept listing of `dir` that equal `name` ignoring case, without a look at the
    // directory: what the last lookup there saw.
    std::vector<std::string> KeptMatches(const std::string& dir, const std::string& name) const;

    // Around a change that the view makes in `dir`: BeforeChange drops a kept listing that is
    // already out of date; AfterChange applies the change to it and takes the new times.
    void BeforeChange(const std::string& dir);
    void AfterChange(const std::string& dir, const std::string& added, const std::string& removed);
    // A change that the view made in `dir` through a descriptor it holds on the directory, applied
    // to a kept listing without a stat: the directory's next new times are taken as this change's.
    // That widens the window of the same-tick case above from one tick to the time until the next
    // lookup in `dir`, with the same worst case (a name of another case found absent, then created
    // exclusively beside it); the batch that makes such changes holds the directory's lock.
    void Applied(const std::string& dir, const std::string& added, const std::string& removed);

  private:
    struct Stamp {
        dev_t dev = 0;
        ino_t ino = 0;
        struct timespec mtim {};
        struct timespec ctim {};
        bool operator==(const Stamp& other) const;
    };
    struct Listing {
        Stamp stamp;
        std::unordered_map<std::string, std::vector<std::string>> byFolded;
        bool ownChange = false;  // the view changed the directory since `stamp` was taken
    };
    static void Apply(Listing& listing, const std::string& added, const std::string& removed);

    static std::optional<Stamp> StampOf(const std::string& dir);
    // `known` is the directory's stamp when the caller has just taken it.
    const Listing* Current(const std::string& dir, bool rescan, const Stamp* known = nullptr);
    std::vector<std::string> Lookup(const std::string& dir, const std::string& name, bool rescan,
                                    const Stamp* known = nullptr);
    std::optional<std::string> MatchIgnoringCase(const std::string& dir, const std::string& name,
                                                 struct stat* entry, const Stamp* known);

    std::unordered_map<std::string, Listing> listings_;
};

}  // namespace platform
