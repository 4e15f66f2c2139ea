// SPDX-License-Identifier: MIT
#include "platform/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/drive_path.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {
namespace {

std::string NormalisedRoot(const std::string& dir) {
    std::string absolute = dir;
    if (absolute.empty() || absolute.front() != '/') {
        absolute = std::filesystem::absolute(std::filesystem::path(dir)).string();
    }
    const std::optional<std::vector<std::string>> names = SplitHostPath(absolute);
    return JoinHostNames("/", *names, names->size());
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::vector<std::string>> SplitHostPath(std::string_view host) {
    if (host.empty() || host.front() != '/') return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('/', start);
        if (end == std::string_view::npos) end = host.size();
        const std::string_view name = host.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

std::string JoinHostNames(const std::string& root, const std::vector<std::string>& names,
                          std::size_t count) {
    // Appended in place, as JoinHost would join them one by one.
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) {
        if (path.empty() || path.back() != '/') path += '/';
        path += names[i];
    }
    return path;
}

DriveTable::DriveTable(const std::map<char16_t, std::string>& drives) {
    for (const auto& [letter, dir] : drives) {
        const std::string root = NormalisedRoot(dir);
        roots_[FoldAscii(letter)] = root;
        if (auto names = SplitHostPath(root)) rootNames_[FoldAscii(letter)] = std::move(*names);
        if (char* real = ::realpath(root.c_str(), nullptr)) {
            if (real != root) {
                realRoots_[FoldAscii(letter)] = real;
                if (auto names = SplitHostPath(real))
                    realRootNames_[FoldAscii(letter)] = std::move(*names);
            }
            std::free(real);
        }
    }
    if (roots_.empty()) return;

    current_ = roots_.begin()->first;
    for (const auto& [letter, root] : roots_) {
        if (IsDirectory(root)) {
            current_ = letter;
            break;
        }
    }
    // A working directory that is gone or unreadable leaves the first ready drive at its root.
    std::string cwd(4096, '\0');
    char* got = nullptr;
    while ((got = ::getcwd(cwd.data(), cwd.size())) == nullptr && errno == ERANGE) {
        cwd.resize(cwd.size() * 2);
    }
    cwd = got != nullptr ? std::string(got) : std::string();
    if (const auto located = Locate(cwd)) {
        current_ = located->first;
        currentDirs_[current_] = located->second;
    }
}

std::vector<char16_t> DriveTable::Letters() const {
    std::vector<char16_t> letters;
    for (const auto& entry : roots_) letters.push_back(entry.first);
    return letters;
}

const std::string& DriveTable::Root(char16_t drive, std::u16string_view shown) const {
    const auto found = roots_.find(FoldAscii(drive));
    if (found == roots_.end())
        throw PlatformError(ErrorNumber::PathNotFound, std::u16string(shown));
    return found->second;
}

void DriveTable::RequireReady(const std::string& root, std::u16string_view shown) {
    if (!IsDirectory(root)) throw PlatformError(ErrorNumber::DiskNotReady, std::u16string(shown));
}

const std::string& DriveTable::ReadyRoot(char16_t drive, std::u16string_view shown) const {
    const std::string& root = Root(drive, shown);
    RequireReady(root, shown);
    return root;
}

// The names a resolution has reached so far.
struct DriveTable::Walk {
    std::vector<std::string> names;     // host names below the drive's directory
    std::vector<std::u16string> texts;  // each as the caller wrote it
    std::vector<bool> found;            // whether each was found
    std::size_t next = 0;               // the first component of the path still to walk
    bool fromKept = false;              // it began at a kept directory that is still there
    std::u16string key;                 // the key of the path's directory part; empty: not kept

    // Whether the first `count` names were all found.
    bool Found(std::size_t count) const {
        const auto end = found.begin() + static_cast<std::ptrdiff_t>(count);
        return std::find(found.begin(), end, false) == end;
    }
    void Add(std::string name, std::u16string text, bool wasFound) {
        names.push_back(std::move(name));
        texts.push_back(std::move(text));
        found.push_back(wasFound);
    }
    void Up() {
        if (names.empty()) return;
        names.pop_back();
        texts.pop_back();
        found.pop_back();
    }
};

namespace {

// The directory part of a rooted path of plain names is what a batch repeats for every file it
// writes, so its resolution is kept (see ResolvedDirectories) under this key; other paths get none.
std::u16string KeyOfDirectoryPart(const DrivePath& parsed, char16_t drive) {
    const std::vector<std::u16string>& components = parsed.components;
    if (!parsed.rooted || components.size() < 2) return {};
    if (std::any_of(components.begin(), components.end(),
                    [](const std::u16string& c) { return c == u"." || c == u".."; })) {
        return {};
    }
    std::u16string key(1, drive);
    for (std::size_t i = 0; i + 1 < components.size(); ++i) key += u'\\' + components[i];
    return key;
}

}  // namespace

ResolvedPath DriveTable::Resolve(std::u16string_view path, bool lookUpLast) {
    ResolvedPath resolved;
    resolved.shown = std::u16string(path);
    try {
        ++resolutions_;
        if (lookUpLast && ResolveInSpelledDirectory(path, resolved)) return resolved;
        const DrivePath parsed = ParseDrivePath(path);
        resolved.drive = parsed.drive != 0 ? parsed.drive : current_;
        const std::string& root = Root(resolved.drive, path);
        if (lookUpLast && ResolveAsSpelled(path, parsed, root, resolved)) return resolved;
        Walk walk = StartWalk(parsed, resolved.drive, root);
        // A kept directory that is still there shows that its drive is ready.
        if (!walk.fromKept) RequireReady(root, path);
        WalkNames(parsed, root, lookUpLast, walk, resolved);
        Conclude(walk, root, resolved);
    } catch (const HostErrno& e) {
        throw FromErrno(e.err, resolved.shown);
    } catch (const AmbiguousName&) {
        throw PlatformError(
            ErrorNumber::PathFileAccess,
            u"大文字と小文字の違いしかない名前が複数あり、どれのことか決められません。",
            resolved.shown);
    }
    return resolved;
}

std::optional<struct stat> DriveTable::LookUpExactly(const std::string& host) {
    ++resolutions_;
    struct stat entry {};
    if (::lstat(host.c_str(), &entry) != 0) return std::nullopt;
    return entry;
}

const ResolvedPath& DriveTable::Keep(ResolvedPath looked, const void* by) {
    kept_ = std::move(looked);
    keptAt_ = resolutions_;
    keptBy_ = by;
    return *kept_;
}

const ResolvedPath* DriveTable::KeptFor(std::u16string_view path, Recalled want) const {
    return want != Recalled::Named && KeptFits(path, want) ? &*kept_ : nullptr;
}

void DriveTable::KeepCreated(ResolvedPath created) {
    created_ = std::move(created);
    created_->exists = true;
    created_->parentExists = true;
    created_->entry.reset();
}

bool DriveTable::KeptFits(std::u16string_view path, Recalled want) const {
    if (!kept_ || keptAt_ != resolutions_ || kept_->shown != path) return false;
    switch (want) {
        case Recalled::Found:
            return kept_->exists && kept_->entry.has_value();
        case Recalled::Absent:
            return !kept_->exists && kept_->parentExists;
        case Recalled::Looked:
            return keptBy_ != nullptr;
        case Recalled::Named:
            break;
    }
    return false;
}

ResolvedPath DriveTable::Recall(std::u16string_view path, Recalled want, bool* recalled) {
    if (recalled != nullptr) *recalled = true;
    if (want == Recalled::Named) {
        if (created_ && created_->shown == path) return *created_;
    } else if (const ResolvedPath* kept = KeptFor(path, want)) {
        return *kept;
    }
    if (recalled != nullptr) *recalled = false;
    return Resolve(path);
}

ResolvedPath DriveTable::Take(std::u16string_view path, Recalled want, bool* recalled) {
    const bool fits = KeptFor(path, want) != nullptr;
    if (recalled != nullptr) *recalled = fits;
    std::optional<ResolvedPath> taken;
    if (fits) taken = std::move(kept_);
    ForgetRecent();
    return taken ? std::move(*taken) : Resolve(path);
}

// A rooted path whose directories are spelled as the host spells them is what a batch hands the
// view for every file it works on. One lstat of the whole path, which the kernel walks name by name
// as the walk below would (each name found exactly, links followed), answers for all of them; the
// walk would match every directory to exactly those names, since an exact match wins. A last name
// not there exactly is matched ignoring case as the walk matches it; anything else (a directory
// spelled otherwise, a path through a file, a refusal) goes the walk's own way. False: not done.
bool DriveTable::ResolveAsSpelled(std::u16string_view path, const DrivePath& parsed,
                                  const std::string& root, ResolvedPath& resolved) {
    const std::vector<std::u16string>& components = parsed.components;
    if (!parsed.rooted || components.empty()) return false;
    const std::size_t dirCount = components.size() - 1;
    const bool sameDirectory =
        spelledDir_.root == root && spelledDir_.texts.size() == dirCount &&
        std::equal(spelledDir_.texts.begin(), spelledDir_.texts.end(), components.begin());
    if (components.back() == u"." || components.back() == u"..") return false;
    std::vector<std::string> names;
    names.reserve(components.size());
    if (sameDirectory)
        names.insert(names.end(), spelledDir_.names.begin(), spelledDir_.names.end());
    for (std::size_t i = names.size(); i < dirCount; ++i) {
        const std::u16string& component = components[i];
        if (component == u"." || component == u"..") return false;
        names.push_back(TextToHostName(component));
        if (names.back().find('/') != std::string::npos) return false;
    }
    std::string parent = sameDirectory ? spelledDir_.host : JoinHostNames(root, names, dirCount);
    if (!sameDirectory) {
        spelledDir_.root = root;
        spelledDir_.texts.assign(components.begin(),
                                 components.begin() + static_cast<std::ptrdiff_t>(dirCount));
        spelledDir_.names.assign(names.begin(),
                                 names.begin() + static_cast<std::ptrdiff_t>(dirCount));
        spelledDir_.host = parent;
        spelledDir_.written.clear();
    }
    // The text before the last name stands for this directory when the path names its drive and
    // ends with that name.
    const std::size_t lastSeparator = path.find_last_of(u"\\/");
    if (parsed.drive != 0 && lastSeparator != std::u16string_view::npos &&
        path.substr(lastSeparator + 1) == components.back()) {
        spelledDir_.written = std::u16string(path.substr(0, lastSeparator + 1));
        spelledDir_.drive = parsed.drive;
    }
    return ResolveLastAsSpelled(std::move(names), std::move(parent), components.back(),
                                parsed.drive != 0, resolved);
}

// A path in the directory of the last path resolved as spelled, written as that path wrote it,
// takes that directory's names as they are, and only its last name is looked at.
bool DriveTable::ResolveInSpelledDirectory(std::u16string_view path, ResolvedPath& resolved) {
    const std::u16string& written = spelledDir_.written;
    if (written.empty() || path.size() <= written.size() ||
        path.substr(0, written.size()) != written) {
        return false;
    }
    const std::u16string_view last = path.substr(written.size());
    if (last == u"." || last == u".." || last.find_first_of(u"\\/") != std::u16string_view::npos ||
        last.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    resolved.drive = spelledDir_.drive;
    std::vector<std::string> names;
    names.reserve(spelledDir_.names.size() + 1);
    names.insert(names.end(), spelledDir_.names.begin(), spelledDir_.names.end());
    return ResolveLastAsSpelled(std::move(names), spelledDir_.host, std::u16string(last), true,
                                resolved);
}

// The last name below `parent` (whose host names are `names`), looked up exactly as written, and
// ignoring case when that finds nothing.
bool DriveTable::ResolveLastAsSpelled(std::vector<std::string> names, std::string parent,
                                      std::u16string lastText, bool namesDrive,
                                      ResolvedPath& resolved) {
    std::string last = TextToHostName(lastText);
    if (last.find('/') != std::string::npos) return false;
    std::string host = JoinHost(parent, last);
    struct stat entry {};
    bool exists = ::lstat(host.c_str(), &entry) == 0;
    resolved.exactly = exists && namesDrive;
    if (!exists) {
        if (errno != ENOENT) return false;
        bool dirThere = false;
        const std::optional<std::string> match =
            index_.FindOtherCase(parent, last, &entry, dirThere);
        if (!dirThere) return false;
        exists = match.has_value();
        if (exists) {
            last = *match;
            host = JoinHost(parent, last);
        }
    }
    resolved.host = std::move(host);
    resolved.parent = std::move(parent);
    resolved.name = last;
    resolved.lastText = std::move(lastText);
    names.push_back(std::move(last));
    resolved.names = std::move(names);
    resolved.exists = exists;
    resolved.parentExists = true;
    if (exists) resolved.entry = entry;
    return true;
}

// A relative path starts at the drive's current directory, a rooted one at its root, or at the
// kept resolution of its directory part when there is one.
DriveTable::Walk DriveTable::StartWalk(const DrivePath& parsed, char16_t drive,
                                       const std::string& root) {
    Walk walk;
    if (!parsed.rooted) {
        for (const std::string& name : currentDirs_[drive]) {
            walk.Add(name, HostNameToText(name), true);
        }
    }
    walk.key = KeyOfDirectoryPart(parsed, drive);
    if (walk.key.empty()) return walk;
    if (std::optional<std::vector<std::string>> names = directories_.Take(walk.key, root)) {
        const std::size_t dirCount = parsed.components.size() - 1;
        walk.names = std::move(*names);
        walk.texts.assign(parsed.components.begin(),
                          parsed.components.begin() + static_cast<std::ptrdiff_t>(dirCount));
        walk.found.assign(dirCount, true);
        walk.next = dirCount;
        walk.fromKept = true;
    }
    return walk;
}

// Matches each remaining name to an entry of the directory reached so far, ignoring letter case;
// "." and ".." act on the names, so the walk never leaves the drive's directory. Below a name
// that was not found nothing is looked up, and a name not found keeps the letters it was given.
void DriveTable::WalkNames(const DrivePath& parsed, const std::string& root, bool lookUpLast,
                           Walk& walk, ResolvedPath& resolved) {
    const std::vector<std::u16string>& components = parsed.components;
    bool chainFound = true;
    for (std::size_t i = walk.next; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        if (last && !walk.key.empty() && !walk.fromKept && chainFound) {
            directories_.Keep(walk.key, root, walk.names);
        }
        const std::u16string& component = components[i];
        if (component == u".") continue;
        if (component == u"..") {
            walk.Up();
            chainFound = walk.Found(walk.found.size());
            continue;
        }
        std::string host = TextToHostName(component);
        std::optional<std::string> match;
        if (chainFound && (lookUpLast || !last)) {
            struct stat entry {};
            match = index_.Find(JoinHostNames(root, walk.names, walk.names.size()), host, &entry);
            if (match && last) resolved.entry = entry;
        }
        chainFound = match.has_value();
        walk.Add(match ? *match : std::move(host), component, chainFound);
    }
}

void DriveTable::Conclude(Walk& walk, const std::string& root, ResolvedPath& resolved) {
    resolved.names = std::move(walk.names);
    resolved.host = JoinHostNames(root, resolved.names, resolved.names.size());
    if (resolved.names.empty()) {
        resolved.parent = resolved.host;
        resolved.exists = resolved.parentExists = true;
        return;
    }
    const std::size_t count = walk.found.size();
    resolved.parent = JoinHostNames(root, resolved.names, resolved.names.size() - 1);
    resolved.name = resolved.names.back();
    resolved.lastText = walk.texts.back();
    resolved.exists = walk.Found(count);
    resolved.parentExists = resolved.exists || (walk.Found(count - 1) &&
                                                (walk.fromKept || IsDirectory(resolved.parent)));
}

void DriveTable::SetCurrentDrive(char16_t drive, std::u16string_view shown) {
    ReadyRoot(drive, shown);
    current_ = FoldAscii(drive);
    ForgetRecent();  // a relative path names another file now
}

std::u16string DriveTable::CurrentDirectory(char16_t drive, std::u16string_view shown) {
    drive = FoldAscii(drive);
    ReadyRoot(drive, shown);
    std::vector<std::u16string> texts;
    for (const std::string& name : currentDirs_[drive]) texts.push_back(HostNameToText(name));
    return DrivePathText(drive, texts);
}

void DriveTable::SetCurrentDirectory(const ResolvedPath& directory) {
    currentDirs_[directory.drive] = directory.names;
    ForgetRecent();
}

bool DriveTable::IsDriveDirectory(std::string_view host) const {
    for (const auto* roots : {&roots_, &realRoots_}) {
        for (const auto& [letter, root] : *roots) {
            if (root == host) return true;
        }
    }
    return false;
}

std::optional<std::pair<char16_t, std::vector<std::string>>> DriveTable::Locate(
    std::string_view host) const {
    const std::optional<std::vector<std::string>> names = SplitHostPath(host);
    if (!names) return std::nullopt;
    // A drive's directory as it was given, else as the host resolves it: the working directory
    // and the file dialog may name it by its real path when the given one passes through a link.
    for (const auto* roots : {&rootNames_, &realRootNames_}) {
        std::optional<std::pair<char16_t, std::vector<std::string>>> best;
        std::size_t bestDepth = 0;
        for (const auto& [letter, rootNames] : *roots) {
            if (rootNames.size() > names->size()) continue;
            if (!std::equal(rootNames.begin(), rootNames.end(), names->begin())) continue;
            if (best && rootNames.size() <= bestDepth) continue;
            bestDepth = rootNames.size();
            best.emplace(letter, std::vector<std::string>(
                                     names->begin() + static_cast<std::ptrdiff_t>(rootNames.size()),
                                     names->end()));
        }
        if (best) return best;
    }
    return std::nullopt;
}

}  // namespace platform
