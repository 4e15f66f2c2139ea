// SPDX-License-Identifier: MIT
#include "platform/host_opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/file_lease.h"
#include "platform/host_checks.h"
#include "platform/host_copy.h"
#include "platform/host_io.h"
#include "platform/host_streams.h"
#include "platform/interrupts.h"

namespace platform {

namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;

constexpr std::u16string_view kWrittenMeanwhile =
    u"変更中に別のプログラムがこのファイルに書き込みました。";

struct stat StatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowHostErrno(errno);
    return st;
}

UniqueFd Duplicate(int fd) {
    UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.IsOpen()) ThrowHostErrno(errno);
    return copy;
}

// Writes a file in place from its start. As long as what comes equals what the file holds there,
// nothing is written; from the first byte that differs on, everything is. So a rewrite that
// changes nothing leaves the file untouched (bytes, modification time, blocks), and one that does
// overwrites its old content without ever emptying it first.
class InPlaceOutput : public OutputFile {
  public:
    // `before` is the file as it was opened, whose modification time `keepTimes` gives back.
    // `mark` is the file's change mark, kept up to date with each write of this output.
    InPlaceOutput(UniqueFd reader, UniqueFd writer, std::u16string shownPath,
                  const struct stat& before, bool keepTimes, std::shared_ptr<ChangeWatch> watch)
        : reader_(std::move(reader)),
          writer_(std::move(writer)),
          shownPath_(std::move(shownPath)),
          before_(before),
          keepTimes_(keepTimes),
          watch_(std::move(watch)) {}

    // A failed write may have left part of its bytes behind: from then on the file is known to be
    // wrong, so every later Write and the Finish fail with that first error.
    void Write(const char* data, std::size_t size) override {
        Guard([&] {
            if (!differs_) {
                const std::size_t same = EqualPrefix(data, size);
                offset_ += same;
                data += same;
                size -= same;
                if (size == 0) return;
                differs_ = true;
                if (::lseek(writer_.Get(), static_cast<off_t>(offset_), SEEK_SET) < 0) {
                    ThrowHostErrno(errno);
                }
            }
            RequireNoOtherWriter();
            WriteAll(writer_.Get(), data, size);
            offset_ += size;
            watch_->mark = MarkOf(StatOf(writer_.Get()));
        });
    }

    void Finish() override { Close(true); }

    // The rewritten bytes wait for a sync of the whole file system (OpenedFile::SyncFileSystem),
    // or of the file, that the caller makes before it counts on them.
    void FinishUnsynced() override { Close(false); }

  private:
    void Close(bool sync) {
        Guard([&] {
            if (!writer_.IsOpen()) ThrowHostErrno(EBADF);
            const struct stat now = StatOf(writer_.Get());
            const bool lengthDiffers = static_cast<std::uint64_t>(now.st_size) != offset_;
            if (differs_ || lengthDiffers) {
                if (lengthDiffers && ::ftruncate(writer_.Get(), static_cast<off_t>(offset_)) != 0) {
                    ThrowHostErrno(errno);
                }
                if (keepTimes_) KeepTimes();
                if (sync) FsyncOrThrow(writer_.Get());
                watch_->mark = MarkOf(StatOf(writer_.Get()));
            }
            writer_.Close();
            reader_ = UniqueFd();
        });
    }

    template <typename F>
    void Guard(F&& body) {
        if (failedErr_ != 0) throw FromErrno(failedErr_, shownPath_);
        try {
            body();
        } catch (const HostErrno& e) {
            failedErr_ = e.err != 0 ? e.err : EIO;
            // A write that failed part way changed the file too, and it is this program's change.
            struct stat now {};
            if (writer_.IsOpen() && ::fstat(writer_.Get(), &now) == 0) watch_->mark = MarkOf(now);
            writer_ = UniqueFd();
            throw FromErrno(failedErr_, shownPath_);
        }
    }

    // How many of the bytes at the start of `data` equal those the file holds at the position.
    std::size_t EqualPrefix(const char* data, std::size_t size) {
        std::size_t same = 0;
        compare_.resize(std::min(size, kChunk));
        while (same < size) {
            const std::size_t want = std::min(size - same, compare_.size());
            const std::size_t got = PreadSome(reader_.Get(), compare_.data(), want, offset_ + same);
            const auto mismatch =
                std::mismatch(compare_.data(), compare_.data() + got, data + same);
            same += static_cast<std::size_t>(mismatch.first - compare_.data());
            if (mismatch.first != compare_.data() + got || got < want) return same;
        }
        return same;
    }

    // A file that another program wrote since this program's last step holds bytes of that
    // program's which the next write could overwrite: the rewrite stops before it, and the file
    // stays as it is.
    void RequireNoOtherWriter() {
        if (MarkOf(StatOf(writer_.Get())) == watch_->mark) return;
        watch_->changed = true;
        throw PlatformError(ErrorNumber::PathFileAccess, std::u16string(kWrittenMeanwhile),
                            shownPath_);
    }

    void KeepTimes() {
        const struct timespec times[2] = {{0, UTIME_OMIT}, before_.st_mtim};
        if (::futimens(writer_.Get(), times) != 0) ThrowHostErrno(errno);
    }

    UniqueFd reader_;
    UniqueFd writer_;
    std::u16string shownPath_;
    struct stat before_;
    bool keepTimes_;
    // Shared with the file, which the output may outlive.
    std::shared_ptr<ChangeWatch> watch_;
    std::vector<char> compare_;
    std::uint64_t offset_ = 0;
    bool differs_ = false;
    int failedErr_ = 0;  // the errno of the first failure
};

class HostOpenedFile : public OpenedFile {
  public:
    // `notCopied` is what a copy made by CopyTo lacks of its original. `writable`: `fd` may write,
    // and the rewrite writes through it; no other descriptor of the file is opened then (a second
    // open would break the file's own lease).
    HostOpenedFile(FileSystem& fs, DriveTable& table, std::u16string path, UniqueFd fd,
                   AccessShortfall notCopied = {}, bool writable = false)
        : fs_(fs),
          table_(table),
          path_(std::move(path)),
          fd_(std::make_shared<const UniqueFd>(std::move(fd))),
          writable_(writable),
          opened_(Guarded(path_, [&] { return StatOf(fd_->Get()); })),
          watch_(std::make_shared<ChangeWatch>(ChangeWatch{MarkOf(opened_), false})),
          notCopied_(notCopied) {}

    const std::u16string& Path() const override { return path_; }

    std::uint64_t Size() override {
        return Guarded(path_,
                       [&] { return static_cast<std::uint64_t>(StatOf(fd_->Get()).st_size); });
    }

    bool IsSameFileAs(const std::u16string& path) override {
        const ResolvedPath resolved = table_.Resolve(path);
        if (!resolved.exists || resolved.IsRoot()) return false;
        return Guarded(path, [&] {
            struct stat there {};
            if (resolved.entry && !S_ISLNK(resolved.entry->st_mode)) {
                there = *resolved.entry;
            } else if (::stat(resolved.host.c_str(), &there) != 0) {
                // A dangling link or a loop of links leads to no file at all.
                if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return false;
                ThrowHostErrno(errno);
            }
            return SameFile(there, StatOf(fd_->Get()));
        });
    }

    std::unique_ptr<InputFile> ReadFromStart() override {
        return Guarded(path_, [&] {
            return MakeSharedHostInput(fd_, path_, static_cast<std::uint64_t>(opened_.st_size));
        });
    }

    std::unique_ptr<OpenedFile> CopyTo(const std::u16string& to) override {
        return Copy(to, CopySync::Now);
    }

    std::unique_ptr<OpenedFile> CopyToUnsynced(const std::u16string& to) override {
        return Copy(to, CopySync::Later);
    }

    void Sync() override {
        Guarded(path_, [&] { FsyncOrThrow(fd_->Get()); });
    }

    std::uint64_t FileSystemId() const override {
        return static_cast<std::uint64_t>(opened_.st_dev);
    }

    void SyncFileSystem() override {
        Guarded(path_, [&] {
            if (::syncfs(fd_->Get()) != 0) ThrowHostErrno(errno);
        });
    }

    AccessShortfall AccessNotCopied() const override { return notCopied_; }

    std::unique_ptr<OutputFile> RewriteInPlace(bool keepTimes) override {
        const ResolvedPath resolved = table_.Resolve(path_);
        return Guarded(path_, [&]() -> std::unique_ptr<OutputFile> {
            const struct stat held = StatOf(fd_->Get());
            UniqueFd writer;
            if (writable_) {
                // The name must still lead here, as for a descriptor opened by it.
                struct stat there {};
                if (!StatOfTarget(resolved, there) || !SameFile(there, held)) {
                    Fail(ErrorNumber::PathFileAccess, resolved);
                }
                writer = Duplicate(fd_->Get());
            } else {
                // Opened by name, since writing needs a descriptor that may write; OpenChecked
                // refuses it unless it is this very file, so whatever the name leads to by now is
                // not written.
                writer = OpenChecked(resolved, O_WRONLY, held);
            }
            return std::make_unique<InPlaceOutput>(Duplicate(fd_->Get()), std::move(writer), path_,
                                                   opened_, keepTimes, watch_);
        });
    }

    void ReplaceOriginal(OpenedFile& original) override {
        RequireStillHere();
        if (!original.IsSameFileAs(original.Path())) {
            throw PlatformError(ErrorNumber::PathFileAccess, original.Path());
        }
        fs_.ReplaceFile(path_, original.Path());
        path_ = original.Path();
    }

    void Delete() override {
        RequireStillHere();
        fs_.DeleteFile(path_);
    }

    bool ChangedMeanwhile() override {
        return watch_->changed ||
               Guarded(path_, [&] { return !(MarkOf(StatOf(fd_->Get())) == watch_->mark); });
    }

    bool OpenedForWriting() const override { return writable_; }

    bool ClaimedByAnother() const override {
        return writable_ && platform::LeaseBrokenOn(fd_->Get());
    }

  private:
    std::unique_ptr<OpenedFile> Copy(const std::u16string& to, CopySync sync) {
        const ResolvedPath target = table_.Resolve(to);
        return Guarded(to, [&] {
            HostCopy copy = CopyToNewFile(fd_->Get(), target, table_.Index(), sync);
            watch_->mark = MarkOf(StatOf(fd_->Get()));
            return std::make_unique<HostOpenedFile>(fs_, table_, to, std::move(copy.fd),
                                                    copy.notCopied);
        });
    }

    void RequireStillHere() {
        if (!IsSameFileAs(path_)) throw PlatformError(ErrorNumber::PathFileAccess, path_);
    }

    FileSystem& fs_;
    DriveTable& table_;
    std::u16string path_;
    // Shared with the inputs of ReadFromStart, which read it by position.
    std::shared_ptr<const UniqueFd> fd_;
    bool writable_;
    struct stat opened_;  // as the file was when it was opened: its old modification time
    std::shared_ptr<ChangeWatch> watch_;  // the file as this program's last step left it
    AccessShortfall notCopied_;
};

}  // namespace

std::unique_ptr<OpenedFile> OpenHostFile(FileSystem& fs, DriveTable& table,
                                         const std::u16string& path) {
    const ResolvedPath resolved = table.Resolve(path);
    return Guarded(path, [&] {
        const struct stat st = RequirePlainFile(resolved);
        return std::make_unique<HostOpenedFile>(fs, table, path,
                                                OpenChecked(resolved, O_RDONLY, st));
    });
}

std::unique_ptr<OpenedFile> OpenHostFileForRewrite(FileSystem& fs, DriveTable& table,
                                                   const std::u16string& path) {
    const ResolvedPath resolved = table.Resolve(path);
    return Guarded(path, [&] {
        const struct stat st = RequirePlainFile(resolved);
        return std::make_unique<HostOpenedFile>(fs, table, path, OpenLeased(resolved, path, st),
                                                AccessShortfall{}, true);
    });
}

}  // namespace platform
