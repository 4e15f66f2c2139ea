// SPDX-License-Identifier: MIT
#include "platform/host_output_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/directory_index.h"
#include "platform/host_checks.h"
#include "platform/host_io.h"
#include "platform/host_streams.h"
#include "platform/joined.h"

namespace platform {

namespace {

// One rename that never replaces an entry, both names relative to the held directory. A file
// system without the exclusive rename gets a new link and the old name's removal instead.
void RenameNoReplaceAt(int dirFd, const std::string& from, const std::string& to) {
    if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) ThrowHostErrno(err);
    if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) != 0) ThrowHostErrno(errno);
    if (::unlinkat(dirFd, from.c_str(), 0) != 0) {
        const int unlinkErr = errno;
        ::unlinkat(dirFd, to.c_str(), 0);
        ThrowHostErrno(unlinkErr);
    }
}

class HostOutputDirectory;

class HostNewFile : public NewFile {
  public:
    HostNewFile(HostOutputDirectory& dir, std::string host, std::u16string shown, UniqueFd fd,
                const struct stat& made)
        : dir_(dir),
          host_(std::move(host)),
          shown_(std::move(shown)),
          made_(made),
          output_(MakeHostOutput(std::move(fd), shown_)) {}

    OutputFile& Output() override { return *output_; }
    void RenameTo(const std::u16string& target) override;

  private:
    HostOutputDirectory& dir_;
    std::string host_;
    std::u16string shown_;
    struct stat made_;
    std::unique_ptr<OutputFile> output_;
};

class HostOutputDirectory : public OutputDirectory {
  public:
    HostOutputDirectory(FileSystem& fs, DriveTable& table, std::u16string shown, std::string host,
                        UniqueFd fd)
        : fs_(fs),
          table_(table),
          shown_(std::move(shown)),
          host_(std::move(host)),
          fd_(std::move(fd)) {}

    // A name that the kept listing does not hold is absent without a lookup of its own: a header
    // file's name is nearly always new, and on ext4 the search for a missing name in a large
    // directory costs as much as making the file. The exclusive rename decides; when it finds an
    // entry the listing missed, the listing is dropped and the next lookup reads the directory.
    //
    // Once dated, the listing is taken as it is until the next Sync(), without a stat of the
    // directory per lookup. That stat would tell nothing here: each lookup follows the batch's own
    // create of the temporary file, whose change the index applies and whose new times it then
    // takes for that change's (DirectoryIndex::Applied). So what another program does in the
    // directory meanwhile is found, as before, at once by the exclusive rename when it took the
    // very name, else not; the worst case stays the index's own (a name that differs only in
    // letter case taken as free, and the file made beside it).
    bool IsPlainFile(const std::u16string& path) override {
        const std::optional<std::u16string> name = NameIn(path);
        if (!name) return fs_.IsPlainFile(path);
        try {
            return Guarded(path, [&] {
                const std::string host = TextToHostName(*name);
                if (Listed(host).empty()) return false;
                DirectoryIndex& index = table_.Index();
                struct stat entry {};
                const std::optional<std::string> found = index.Find(host_, host, &entry);
                if (!found) return false;
                if (S_ISLNK(entry.st_mode)) {
                    if (::fstatat(fd_.Get(), found->c_str(), &entry, 0) != 0) {
                        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return false;
                        ThrowHostErrno(errno);
                    }
                }
                return S_ISREG(entry.st_mode);
            });
        } catch (const AmbiguousName&) {
            // The view's own lookup says which names there are, in its words.
            return fs_.IsPlainFile(path);
        }
    }

    std::unique_ptr<NewFile> CreateNew(const std::u16string& name) override {
        const std::u16string shown = Joined(shown_, name);
        if (IsForbiddenName(name)) throw PlatformError(ErrorNumber::BadFileName, shown);
        const std::string host = TextToHostName(name);
        return Guarded(shown, [&] {
            UniqueFd fd = CreateExclusively(host, shown);
            struct stat made {};
            if (::fstat(fd.Get(), &made) != 0) {
                const int err = errno;
                fd = UniqueFd();
                ::unlinkat(fd_.Get(), host.c_str(), 0);
                ThrowHostErrno(err);
            }
            table_.Index().Applied(host_, host, {});
            return std::make_unique<HostNewFile>(*this, host, shown, std::move(fd), made);
        });
    }

    void Sync() override {
        listingDated_ = false;
        Guarded(shown_, [&] { SyncFileSystemOf(fd_.Get()); });
    }

    // The last name of `path` when the path names an entry of this directory.
    std::optional<std::u16string> NameIn(const std::u16string& path) const {
        if (path.size() <= shown_.size() || path.compare(0, shown_.size(), shown_) != 0) {
            return std::nullopt;
        }
        std::u16string name = path.substr(shown_.size());
        if (name.find(u'\\') != std::u16string::npos || name == u"." || name == u"..") {
            return std::nullopt;
        }
        return name;
    }

    void Rename(const std::string& from, const struct stat& made, const std::u16string& fromShown,
                const std::u16string& target) {
        const std::optional<std::u16string> name = NameIn(target);
        if (!name) throw PlatformError(ErrorNumber::PathFileAccess, target);
        if (IsForbiddenName(*name)) throw PlatformError(ErrorNumber::BadFileName, target);
        const std::string to = TextToHostName(*name);
        // An entry whose name differs only in letter case is that name's entry to the view, so
        // it stands in the way as the exact name would; the lookup just made saw it.
        for (const std::string& kept : table_.Index().KeptMatches(host_, to)) {
            if (kept != from) throw PlatformError(ErrorNumber::FileExists, target);
        }
        Guarded(fromShown, [&] {
            struct stat now {};
            if (::fstatat(fd_.Get(), from.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                !SameFile(now, made)) {
                throw PlatformError(ErrorNumber::PathFileAccess, fromShown);
            }
        });
        Guarded(target, [&] {
            try {
                RenameNoReplaceAt(fd_.Get(), from, to);
            } catch (const HostErrno&) {
                table_.Index().Forget(host_);
                throw;
            }
        });
        table_.Index().Applied(host_, to, from);
    }

  private:
    // The names of the directory's listing that match `host` ignoring case (see IsPlainFile).
    std::vector<std::string> Listed(const std::string& host) {
        DirectoryIndex& index = table_.Index();
        if (listingDated_ && index.Keeps(host_)) return index.KeptMatches(host_, host);
        std::vector<std::string> listed = index.Listed(host_, host);
        listingDated_ = index.Keeps(host_);
        return listed;
    }

    UniqueFd CreateExclusively(const std::string& host, const std::u16string& shown) {
        constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        // Another program may make the name again between the removal and the create; the create
        // stays exclusive, and a few rounds settle it.
        for (int attempt = 0; attempt < 4; ++attempt) {
            UniqueFd fd(::openat(fd_.Get(), host.c_str(), kFlags, 0666));
            if (fd.IsOpen()) return fd;
            if (errno != EEXIST) ThrowHostErrno(errno);
            if (::unlinkat(fd_.Get(), host.c_str(), 0) != 0 && errno != ENOENT) {
                throw OldEntryStays(FromErrno(errno).number(), std::u16string(kOldEntryStays),
                                    shown);
            }
            table_.Index().Applied(host_, {}, host);
        }
        ThrowHostErrno(EEXIST);
    }

    FileSystem& fs_;
    DriveTable& table_;
    std::u16string shown_;  // the drive path, ending with a backslash
    std::string host_;
    UniqueFd fd_;
    bool listingDated_ = false;  // the kept listing was dated since the last Sync()
};

void HostNewFile::RenameTo(const std::u16string& target) {
    dir_.Rename(host_, made_, shown_, target);
}

}  // namespace

std::unique_ptr<OutputDirectory> OpenHostOutputDirectory(FileSystem& fs, DriveTable& table,
                                                         const std::u16string& dir) {
    const ResolvedPath resolved = table.Resolve(dir);
    std::u16string shown = dir;
    if (shown.empty() || shown.back() != u'\\') shown += u'\\';
    return Guarded(dir, [&]() -> std::unique_ptr<OutputDirectory> {
        // O_NOFOLLOW is not wanted: a link to a directory is followed like any path of the view,
        // and the descriptor then is the directory itself, which is what the lock is taken on.
        UniqueFd fd(::open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.IsOpen()) {
            if (errno == ENOENT || errno == ENOTDIR) Fail(ErrorNumber::PathNotFound, resolved);
            ThrowHostErrno(errno);
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                throw PlatformError(ErrorNumber::PermissionDenied,
                                    std::u16string(kOutputDirectoryInUse), dir);
            }
            ThrowHostErrno(errno);
        }
        return std::make_unique<HostOutputDirectory>(fs, table, std::move(shown), resolved.host,
                                                     std::move(fd));
    });
}

}  // namespace platform
