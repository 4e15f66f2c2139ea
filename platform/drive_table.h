// SPDX-License-Identifier: MIT
#pragma once
// The drives of the host view and how a drive-letter path becomes a host path.
//
// Each drive letter stands for a host directory; the current drive and one current directory per
// drive live here, as the original platform kept them for the process. Resolving a path matches
// each name to the entry of its directory ignoring letter case and handles "." and ".." by name,
// so no path ever leaves its drive's directory.
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_index.h"
#include "platform/drive_path.h"
#include "platform/resolved_directories.h"

namespace platform {

struct ResolvedPath {
    char16_t drive = 0;
    std::vector<std::string> names;  // host names below the drive's directory
    std::string host;                // the host path
    std::string parent;              // the host directory holding it (the root for the root)
    std::string name;                // the last host name; empty for the drive's root
    std::u16string lastText;         // the last name as the caller wrote it
    bool exists = false;             // the entry itself was found (any kind; the root always)
    bool parentExists = false;       // its directory exists
    // The lstat of the last name, made when the walk found it; the status of what it leads to
    // when it is no link (see StatOfTarget).
    std::optional<struct stat> entry;
    // Every name was found exactly as written, on a drive the path names: see LookUpExactly.
    bool exactly = false;
    std::u16string shown;  // the caller's path, for error messages
    bool IsRoot() const { return names.empty(); }
};

class DriveTable {
  public:
    explicit DriveTable(const std::map<char16_t, std::string>& drives);

    // Throws PlatformError: PathNotFound for a drive letter the view does not have, DiskNotReady
    // for one whose directory is missing, or the failure of a lookup on the way.
    // With `lookUpLast` false the last name is taken as written (a search pattern).
    ResolvedPath Resolve(std::u16string_view path, bool lookUpLast = true);

    // The lookup just made, for the step that follows it at once and checks its answer anyway:
    // an open compares the file it opened with the entry found (Found), an exclusive create fails
    // on any entry that appeared (Absent). A lookup of whether a plain file is there is kept for
    // it (Keep), and so is the lookup of whether a name leads to an opened file (`by`), which the
    // lookup of whether a plain file is there takes in turn (Looked) while that file is open: a
    // file's rules look at its backup name both ways, one after the other. Each is kept only
    // until the next resolution of any path, change of the view or opening of a file. The host
    // path of a name the view has just created (Named) is kept until the next change, lookup of a
    // plain file or opening. Whatever is not kept, or does not give what the step needs, is
    // resolved afresh; `recalled` tells which it was.
    enum class Recalled { Found, Absent, Looked, Named };
    ResolvedPath Recall(std::u16string_view path, Recalled want, bool* recalled = nullptr);
    // The same for the step that ends what was kept (an open, a create): the lookup is handed
    // over rather than copied, and nothing stays kept (as ForgetRecent leaves it).
    ResolvedPath Take(std::u16string_view path, Recalled want, bool* recalled = nullptr);
    // A path that a resolution found `exactly` resolves to the same entry again for as long as its
    // host path leads to one, since an exact name wins over those of another case: the lstat of
    // that entry, made as a resolution (what was kept before it no longer serves). None when
    // nothing is there that way, and only a full resolution can tell where the path leads.
    std::optional<struct stat> LookUpExactly(const std::string& host);
    // Keeps `looked` and returns the kept lookup, valid until the next Keep or Forget.
    const ResolvedPath& Keep(ResolvedPath looked, const void* by = nullptr);
    // The kept lookup when it serves for `want`, as Recall would return it; none when it does not.
    const ResolvedPath* KeptFor(std::u16string_view path, Recalled want) const;
    void KeepCreated(ResolvedPath created);
    // At the end of the opened file `by`.
    void ForgetKeptBy(const void* by) {
        if (kept_ && keptBy_ == by) kept_.reset();
    }
    void ForgetCreated() { created_.reset(); }
    void ForgetRecent() {
        kept_.reset();
        created_.reset();
    }

    std::vector<char16_t> Letters() const;
    char16_t CurrentDrive() const { return current_; }
    // Throws as Resolve does for an unknown or missing drive.
    void SetCurrentDrive(char16_t drive, std::u16string_view shown);
    std::u16string CurrentDirectory(char16_t drive, std::u16string_view shown);
    void SetCurrentDirectory(const ResolvedPath& directory);

    // The drive and names of an absolute host path: the drive with the longest directory that
    // holds it. None when no drive holds it.
    std::optional<std::pair<char16_t, std::vector<std::string>>> Locate(
        std::string_view host) const;
    // True when `host`, as written, is the directory of a drive, as given or as resolved.
    bool IsDriveDirectory(std::string_view host) const;

    DirectoryIndex& Index() { return index_; }

  private:
    struct Walk;
    bool ResolveInSpelledDirectory(std::u16string_view path, ResolvedPath& resolved);
    bool ResolveAsSpelled(std::u16string_view path, const DrivePath& parsed,
                          const std::string& root, ResolvedPath& resolved);
    bool ResolveLastAsSpelled(std::vector<std::string> names, std::string parent,
                              std::u16string lastText, bool namesDrive, ResolvedPath& resolved);
    bool KeptFits(std::u16string_view path, Recalled want) const;
    Walk StartWalk(const DrivePath& parsed, char16_t drive, const std::string& root);
    void WalkNames(const DrivePath& parsed, const std::string& root, bool lookUpLast, Walk& walk,
                   ResolvedPath& resolved);
    static void Conclude(Walk& walk, const std::string& root, ResolvedPath& resolved);

    const std::string& Root(char16_t drive, std::u16string_view shown) const;
    static void RequireReady(const std::string& root, std::u16string_view shown);
    const std::string& ReadyRoot(char16_t drive, std::u16string_view shown) const;

    std::map<char16_t, std::string> roots_;
    std::map<char16_t, std::string> realRoots_;  // those that differ once links are resolved
    // The names of each of them, split once for every host path located.
    std::map<char16_t, std::vector<std::string>> rootNames_;
    std::map<char16_t, std::vector<std::string>> realRootNames_;
    // The directory of the last path resolved as spelled, in the caller's texts and as host names
    // and path: a batch resolves many names of one directory in a row, and a name's host form
    // depends on its text alone.
    struct SpelledDirectory {
        std::string root;
        std::vector<std::u16string> texts;
        std::vector<std::string> names;
        std::string host;
        // The path's text up to its last name when it named its drive ("c:\dir\"): a path of
        // one more name after that text is in this directory, without a parse.
        std::u16string written;
        char16_t drive = 0;
    };
    SpelledDirectory spelledDir_;
    std::map<char16_t, std::vector<std::string>> currentDirs_;
    char16_t current_ = u'c';
    DirectoryIndex index_;
    ResolvedDirectories directories_;
    std::uint64_t resolutions_ = 0;  // how many Resolve has made
    std::optional<ResolvedPath> kept_;
    std::uint64_t keptAt_ = 0;      // resolutions_ when kept_ was made
    const void* keptBy_ = nullptr;  // the opened file it was made for
    std::optional<ResolvedPath> created_;
};

// Lexically normalised absolute host path split into names ("/a/./b/../c" → {a, c}); none for a
// relative path.
std::optional<std::vector<std::string>> SplitHostPath(std::string_view host);

std::string JoinHostNames(const std::string& root, const std::vector<std::string>& names,
                          std::size_t count);

}  // namespace platform
