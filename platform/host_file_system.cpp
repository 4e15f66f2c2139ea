// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/drive_path.h"
#include "platform/drive_table.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/host_checks.h"
#include "platform/host_io.h"
#include "platform/host_opened_file.h"
#include "platform/host_output_directory.h"
#include "platform/host_streams.h"
#include "platform/name_pattern.h"

namespace platform {

struct HostFileSystem::Impl {
    explicit Impl(const std::map<char16_t, std::string>& drives) : table(drives) {}
    DriveTable table;
    // The directory of the last host path located by FromHost, and its drive path: a batch's
    // files come directory by directory.
    std::string locatedDir;
    std::u16string locatedDirText;
};

namespace {

class DirReader {
  public:
    explicit DirReader(DIR* dir) : dir_(dir) {}
    ~DirReader() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;
    DIR* Get() const { return dir_; }

    // Calls `visit` with every entry but "." and ".."; throws when the listing breaks off, so a
    // list is complete when it is returned.
    void ForEach(const std::function<void(const dirent&)>& visit) {
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir_);
            if (entry == nullptr) {
                if (errno != 0) ThrowHostErrno(errno);
                return;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            visit(*entry);
        }
    }

  private:
    DIR* dir_;
};

struct stat StatAt(DIR* dir, const char* name, bool& ok) {
    struct stat st {};
    ok = ::fstatat(::dirfd(dir), name, &st, 0) == 0;
    return st;
}

}  // namespace

HostFileSystem::HostFileSystem() : HostFileSystem(std::map<char16_t, std::string>{{u'c', "/"}}) {}

HostFileSystem::HostFileSystem(const std::map<char16_t, std::string>& drives)
    : impl_(std::make_unique<Impl>(drives)) {}

HostFileSystem::~HostFileSystem() = default;

// The step after this lookup is most often the opening of the file, or the exclusive create of a
// name found free: the lookup is kept for it (DriveTable::Recall). It is itself the second look at
// a backup name whose first look, for the opened file, was made just before.
bool HostFileSystem::IsPlainFile(const std::u16string& path) {
    DriveTable& table = impl_->table;
    table.ForgetCreated();
    const ResolvedPath* kept = table.KeptFor(path, DriveTable::Recalled::Looked);
    const ResolvedPath& resolved = kept != nullptr ? *kept : table.Keep(table.Resolve(path));
    if (!resolved.exists || resolved.IsRoot()) return false;
    if (resolved.entry && !S_ISLNK(resolved.entry->st_mode))
        return S_ISREG(resolved.entry->st_mode);
    struct stat st {};
    if (::stat(resolved.host.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // A dangling link or a loop of links is there but is no plain file.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR || err == ELOOP) return false;
    throw FromErrno(err, path);
}

std::vector<std::u16string> HostFileSystem::FindPlainFiles(const std::u16string& pattern) {
    impl_->table.ForgetRecent();
    const ResolvedPath resolved = impl_->table.Resolve(pattern, false);
    std::vector<std::u16string> names;
    if (resolved.IsRoot() || !resolved.parentExists) return names;
    return Guarded(pattern, [&] {
        DirReader dir(::opendir(resolved.parent.c_str()));
        if (dir.Get() == nullptr) {
            if (errno == ENOENT || errno == ENOTDIR) return names;
            ThrowHostErrno(errno);
        }
        dir.ForEach([&](const dirent& entry) {
            std::u16string text = HostNameToText(entry.d_name);
            if (!MatchesPattern(resolved.lastText, text)) return;
            bool ok = false;
            const struct stat st = StatAt(dir.Get(), entry.d_name, ok);
            if (ok && S_ISREG(st.st_mode)) names.push_back(std::move(text));
        });
        return names;
    });
}

std::unique_ptr<OpenedFile> HostFileSystem::OpenFile(const std::u16string& path) {
    return OpenHostFile(*this, impl_->table, path);
}

std::unique_ptr<OpenedFile> HostFileSystem::OpenForRewrite(const std::u16string& path) {
    return OpenHostFileForRewrite(*this, impl_->table, path);
}

// The lookup's own lstat tells what the entry is; one resolved without it is asked now.
void DeleteEntry(DriveTable& table, const ResolvedPath& resolved) {
    struct stat st {};
    if (resolved.IsRoot()) Fail(ErrorNumber::PathFileAccess, resolved);
    if (resolved.exists && resolved.entry) {
        st = *resolved.entry;
    } else if (!resolved.exists || !LstatIfExists(resolved.host, st)) {
        FailMissing(resolved);
    }
    // A link goes, whatever it points to; of the other kinds only a regular file.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) Fail(ErrorNumber::PathFileAccess, resolved);
    DirectoryIndex& index = table.Index();
    index.BeforeChange(resolved.parent);
    if (::unlink(resolved.host.c_str()) != 0) ThrowHostErrno(errno);
    index.AfterChange(resolved.parent, {}, resolved.name);
}

void HostFileSystem::DeleteFile(const std::u16string& path) {
    impl_->table.ForgetRecent();
    const ResolvedPath resolved = impl_->table.Resolve(path);
    Guarded(path, [&] { DeleteEntry(impl_->table, resolved); });
}

void HostFileSystem::RenameFile(const std::u16string& from, const std::u16string& to) {
    impl_->table.ForgetRecent();
    const ResolvedPath source = impl_->table.Resolve(from);
    const ResolvedPath target = impl_->table.Resolve(to);
    if (source.IsRoot()) Fail(ErrorNumber::PathFileAccess, source);
    if (!source.exists) FailMissing(source);
    RequireCreatableName(target);
    if (target.exists) Fail(ErrorNumber::FileExists, target);

    DirectoryIndex& index = impl_->table.Index();
    Guarded(to, [&] {
        // Within one directory, as a batch renames its temporary file, that directory's listing
        // takes both names in one step.
        if (source.parent == target.parent) {
            index.BeforeChange(source.parent);
            RenameNoReplace(source.host, target.host);
            index.AfterChange(source.parent, target.name, source.name);
            return;
        }
        index.BeforeChange(source.parent);
        index.BeforeChange(target.parent);
        RenameNoReplace(source.host, target.host);
        index.AfterChange(source.parent, {}, source.name);
        index.AfterChange(target.parent, target.name, {});
        // No directory sync here: it costs a journal commit per rename, and the callers sync
        // the directory once for all their renames (see DirectorySync).
    });
}

void HostFileSystem::ReplaceFile(const std::u16string& from, const std::u16string& to) {
    impl_->table.ForgetRecent();
    const ResolvedPath source = impl_->table.Resolve(from);
    const ResolvedPath target = impl_->table.Resolve(to);
    DirectoryIndex& index = impl_->table.Index();
    Guarded(from, [&] { RequirePlainFile(source); });
    Guarded(to, [&] {
        RequirePlainFile(target);
        // A link stays a link: the file it leads to is the one replaced.
        std::string replaced = target.host;
        std::string replacedDir = target.parent;
        struct stat st {};
        if (LstatIfExists(target.host, st) && S_ISLNK(st.st_mode)) {
            char* real = ::realpath(target.host.c_str(), nullptr);
            if (real == nullptr) ThrowHostErrno(errno);
            replaced = real;
            std::free(real);
            replacedDir = replaced.substr(0, std::max<std::size_t>(replaced.rfind('/'), 1));
        }
        index.BeforeChange(source.parent);
        index.BeforeChange(replacedDir);
        if (::rename(source.host.c_str(), replaced.c_str()) != 0) ThrowHostErrno(errno);
        index.AfterChange(source.parent, {}, source.name);
        index.AfterChange(replacedDir, {}, {});
        FsyncDirectoryBestEffort(replacedDir);
    });
}

std::unique_ptr<OutputFile> HostFileSystem::CreateOrEmpty(const std::u16string& path) {
    impl_->table.ForgetRecent();
    const ResolvedPath resolved = impl_->table.Resolve(path);
    RequireCreatableName(resolved);
    DirectoryIndex& index = impl_->table.Index();
    return Guarded(path, [&] {
        struct stat st {};
        const bool existed = resolved.exists && LstatIfExists(resolved.host, st);
        if (existed && !S_ISREG(st.st_mode)) Fail(ErrorNumber::PathFileAccess, resolved);
        index.BeforeChange(resolved.parent);
        int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        if (!existed) flags |= O_EXCL;
        UniqueFd fd(::open(resolved.host.c_str(), flags, 0666));
        if (!fd.IsOpen()) {
            // A symbolic link, or an entry that appeared since the lookup: never written through.
            if (errno == ELOOP || errno == EEXIST || errno == ENXIO) {
                Fail(ErrorNumber::PathFileAccess, resolved);
            }
            ThrowHostErrno(errno);
        }
        try {
            struct stat now {};
            if (::fstat(fd.Get(), &now) != 0) ThrowHostErrno(errno);
            if (!S_ISREG(now.st_mode)) Fail(ErrorNumber::PathFileAccess, resolved);
            if (existed && (now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
                Fail(ErrorNumber::PathFileAccess, resolved);
            }
            // A file this call created exclusively is empty already.
            if (existed && ::ftruncate(fd.Get(), 0) != 0) ThrowHostErrno(errno);
            MakeBlocking(fd.Get());
        } catch (...) {
            if (!existed) {
                fd = UniqueFd();
                ::unlink(resolved.host.c_str());
            }
            throw;
        }
        if (!existed) index.AfterChange(resolved.parent, resolved.name, {});
        return MakeHostOutput(std::move(fd), path);
    });
}

namespace {

class HostDirectorySync : public DirectorySync {
  public:
    HostDirectorySync(UniqueFd fd, std::u16string shownPath)
        : fd_(std::move(fd)), shownPath_(std::move(shownPath)) {}

    void Sync() override {
        Guarded(shownPath_, [&] { SyncFileSystemOf(fd_.Get()); });
    }

  private:
    UniqueFd fd_;
    std::u16string shownPath_;
};

}  // namespace

std::unique_ptr<DirectorySync> HostFileSystem::OpenDirectorySync(const std::u16string& dir) {
    const ResolvedPath resolved = impl_->table.Resolve(dir);
    return Guarded(dir, [&]() -> std::unique_ptr<DirectorySync> {
        // The descriptor is what the kernel keeps the file system's write failures for, from the
        // moment it is opened; a link to a directory is followed like any path of the view.
        UniqueFd fd(::open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.IsOpen()) {
            if (errno == ENOENT || errno == ENOTDIR) Fail(ErrorNumber::PathNotFound, resolved);
            ThrowHostErrno(errno);
        }
        return std::make_unique<HostDirectorySync>(std::move(fd), dir);
    });
}

std::unique_ptr<OutputDirectory> HostFileSystem::OpenOutputDirectory(const std::u16string& dir) {
    // Its new files are made through a descriptor of its own, past the view's kept lookups.
    impl_->table.ForgetRecent();
    return OpenHostOutputDirectory(*this, impl_->table, dir);
}

std::vector<std::u16string> HostFileSystem::Drives() {
    std::vector<std::u16string> drives;
    for (char16_t letter : impl_->table.Letters()) drives.push_back(std::u16string{letter, u':'});
    return drives;
}

std::u16string HostFileSystem::CurrentDrive() {
    return std::u16string{impl_->table.CurrentDrive(), u':'};
}

void HostFileSystem::SetCurrentDrive(const std::u16string& drive) {
    if (drive.empty()) throw PlatformError(ErrorNumber::PathNotFound, drive);
    impl_->table.SetCurrentDrive(drive[0], drive);
}

std::u16string HostFileSystem::CurrentDirectory(const std::u16string& drive) {
    const char16_t letter = drive.empty() ? impl_->table.CurrentDrive() : drive[0];
    return impl_->table.CurrentDirectory(letter, drive);
}

void HostFileSystem::SetCurrentDirectory(const std::u16string& path) {
    const ResolvedPath resolved = impl_->table.Resolve(path);
    Guarded(path, [&] {
        struct stat st {};
        if (!resolved.exists || !StatIfExists(resolved.host, st) || !S_ISDIR(st.st_mode)) {
            Fail(ErrorNumber::PathNotFound, resolved);
        }
    });
    impl_->table.SetCurrentDirectory(resolved);
}

std::vector<std::u16string> HostFileSystem::Subdirectories(const std::u16string& path) {
    const ResolvedPath resolved = impl_->table.Resolve(path);
    return Guarded(path, [&] {
        DirReader dir(::opendir(resolved.host.c_str()));
        if (dir.Get() == nullptr) {
            if (errno == ENOENT || errno == ENOTDIR) Fail(ErrorNumber::PathNotFound, resolved);
            ThrowHostErrno(errno);
        }
        std::vector<std::u16string> names;
        dir.ForEach([&](const dirent& entry) {
            bool isDir = entry.d_type == DT_DIR;
            if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
                bool ok = false;
                const struct stat st = StatAt(dir.Get(), entry.d_name, ok);
                isDir = ok && S_ISDIR(st.st_mode);
            }
            if (isDir) names.push_back(HostNameToText(entry.d_name));
        });
        std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
            const std::u16string fa = FoldAscii(a);
            const std::u16string fb = FoldAscii(b);
            return fa != fb ? fa < fb : a < b;
        });
        return names;
    });
}

// A name the view has just made is where it was made.
std::string HostFileSystem::ToHost(const std::u16string& path) {
    return impl_->table.Recall(path, DriveTable::Recalled::Named).host;
}

namespace {

std::optional<std::u16string> LocatedText(const DriveTable& table, const std::string& hostPath) {
    const auto located = table.Locate(hostPath);
    if (!located) return std::nullopt;
    std::vector<std::u16string> texts;
    for (const std::string& name : located->second) texts.push_back(HostNameToText(name));
    return DrivePathText(located->first, texts);
}

// An absolute path with nothing for the lexical normalisation to change: no empty name, "." or
// "..", and no slash at its end.
bool IsNormalHostPath(std::string_view host) {
    if (host.empty() || host[0] != '/' || host.back() == '/') return false;
    for (std::size_t from = 1; from <= host.size();) {
        const std::size_t slash = std::min(host.find('/', from), host.size());
        const std::string_view name = host.substr(from, slash - from);
        if (name.empty() || name == "." || name == "..") return false;
        from = slash + 1;
    }
    return true;
}

}  // namespace

// A path below the directory of the one located before is that directory's drive path and its
// own last name: the directory's names are not decoded again. A path that is a drive's directory
// itself goes the whole way, since it is that drive's root.
std::u16string HostFileSystem::FromHost(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash != std::string::npos && slash > 0 && IsNormalHostPath(hostPath) &&
        !impl_->table.IsDriveDirectory(hostPath)) {
        const std::string dir = hostPath.substr(0, slash);
        if (impl_->locatedDir != dir) {
            impl_->locatedDir.clear();
            if (std::optional<std::u16string> text = LocatedText(impl_->table, dir)) {
                impl_->locatedDirText = std::move(*text);
                impl_->locatedDir = dir;
            }
        }
        if (impl_->locatedDir == dir) {
            std::u16string text = impl_->locatedDirText;
            if (text.back() != u'\\') text += u'\\';
            return text + HostNameToText(hostPath.substr(slash + 1));
        }
    }
    std::optional<std::u16string> text = LocatedText(impl_->table, hostPath);
    if (!text) throw PlatformError(ErrorNumber::PathNotFound, HostNameToText(hostPath));
    return std::move(*text);
}

}  // namespace platform
