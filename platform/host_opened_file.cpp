// SPDX-License-Identifier: MIT
#include "platform/host_opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_lease.h"
#include "platform/host_checks.h"
#include "platform/host_copy.h"
#include "platform/host_io.h"
#include "platform/host_streams.h"
#include "platform/interrupts.h"

namespace platform {

namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;

// The largest file whose content the reading of its rules keeps for its copy and its rewrite: a
// group of files then holds a few megabytes of them at most.
constexpr off_t kLargestKeptWhole = off_t{16} << 10;

constexpr std::u16string_view kWrittenMeanwhile =
    u"変更中に別のプログラムがこのファイルに書き込みました。";

struct stat StatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowHostErrno(errno);
    return st;
}

// Writes a file in place from its start. As long as what comes equals what the file holds there,
// nothing is written; from the first byte that differs on, everything is. So a rewrite that
// changes nothing leaves the file untouched (bytes, modification time, blocks), and one that does
// overwrites its old content without ever emptying it first. Reads and writes are positioned, so
// the file's own descriptor serves them without a duplicate.
class InPlaceOutput : public OutputFile {
  public:
    // `file` is the opened file's descriptor, which compares; `writer` the one that writes: that
    // same descriptor when it may write, else `ownWriter`'s. `before` is the file as it was
    // opened, whose modification time `keepTimes` gives back. `watch` holds the file's change
    // mark, kept up to date with each step of this output.
    // `known`, when given, is what the file holds as a reading since its opening found it, with
    // no write of this program's since: the comparison reads that instead of the file. Another
    // program's write in between is found before the first write of this output, as any is.
    InPlaceOutput(std::shared_ptr<const UniqueFd> file, UniqueFd ownWriter,
                  std::u16string shownPath, const struct stat& before, bool keepTimes,
                  std::shared_ptr<ChangeWatch> watch, std::shared_ptr<const std::string> known)
        : file_(std::move(file)),
          ownWriter_(std::move(ownWriter)),
          writer_(ownWriter_.IsOpen() ? ownWriter_.Get() : file_->Get()),
          shownPath_(std::move(shownPath)),
          before_(before),
          keepTimes_(keepTimes),
          watch_(std::move(watch)),
          known_(std::move(known)) {}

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
            }
            RequireNoOtherWriter();
            PwriteAll(writer_, data, size, offset_);
            offset_ += size;
            written_ = StatOf(writer_);
            watch_->mark = MarkOf(written_);
        });
    }

    void Finish() override { Close(true); }

    // The rewritten bytes wait for a sync of the whole file system (OpenedFile::SyncFileSystem),
    // or of the file, that the caller makes before it counts on them.
    void FinishUnsynced() override { Close(false); }

  private:
    // The file's length as this output's last write left it decides whether it is cut; a file
    // another program lengthened since then is not cut back, and the change check finds it.
    void Close(bool sync) {
        Guard([&] {
            if (writer_ < 0) ThrowHostErrno(EBADF);
            const struct stat now = differs_ ? written_ : StatOf(writer_);
            const bool lengthDiffers = static_cast<std::uint64_t>(now.st_size) != offset_;
            if (differs_ || lengthDiffers) {
                if (lengthDiffers && ::ftruncate(writer_, static_cast<off_t>(offset_)) != 0) {
                    ThrowHostErrno(errno);
                }
                if (keepTimes_) KeepTimes();
                // A sync changes neither size nor change time: only a cut or a date moves the mark.
                if (lengthDiffers || keepTimes_) watch_->mark = MarkOf(StatOf(writer_));
                if (sync) FsyncOrThrow(writer_);
            }
            writer_ = -1;
            ownWriter_.Close();
            file_.reset();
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
            if (writer_ >= 0 && ::fstat(writer_, &now) == 0) watch_->mark = MarkOf(now);
            writer_ = -1;
            ownWriter_ = UniqueFd();
            throw FromErrno(failedErr_, shownPath_);
        }
    }

    // How many of the bytes at the start of `data` equal those the file holds at the position.
    std::size_t EqualPrefix(const char* data, std::size_t size) {
        if (known_) return KnownPrefix(data, size);
        std::size_t same = 0;
        compare_.resize(std::min(size, kChunk));
        while (same < size) {
            const std::size_t want = std::min(size - same, compare_.size());
            const std::size_t got = PreadSome(file_->Get(), compare_.data(), want, offset_ + same);
            const auto mismatch =
                std::mismatch(compare_.data(), compare_.data() + got, data + same);
            same += static_cast<std::size_t>(mismatch.first - compare_.data());
            if (mismatch.first != compare_.data() + got || got < want) return same;
        }
        return same;
    }

    // The same against the known content; the file ends where it ends.
    std::size_t KnownPrefix(const char* data, std::size_t size) const {
        const std::size_t at =
            static_cast<std::size_t>(std::min<std::uint64_t>(offset_, known_->size()));
        const std::size_t n = std::min(size, known_->size() - at);
        const char* start = known_->data() + at;
        return static_cast<std::size_t>(std::mismatch(start, start + n, data).first - start);
    }

    // A file that another program wrote since this program's last step holds bytes of that
    // program's which the next write could overwrite: the rewrite stops before it, and the file
    // stays as it is.
    void RequireNoOtherWriter() {
        if (MarkOf(StatOf(writer_)) == watch_->mark) return;
        watch_->changed = true;
        throw PlatformError(ErrorNumber::PathFileAccess, std::u16string(kWrittenMeanwhile),
                            shownPath_);
    }

    void KeepTimes() {
        const struct timespec times[2] = {{0, UTIME_OMIT}, before_.st_mtim};
        if (::futimens(writer_, times) != 0) ThrowHostErrno(errno);
    }

    std::shared_ptr<const UniqueFd> file_;
    UniqueFd ownWriter_;
    int writer_;  // -1 once finished or failed
    std::u16string shownPath_;
    struct stat before_;
    bool keepTimes_;
    // Shared with the file, which the output may outlive.
    std::shared_ptr<ChangeWatch> watch_;
    std::shared_ptr<const std::string> known_;
    std::vector<char> compare_;
    std::uint64_t offset_ = 0;
    bool differs_ = false;
    struct stat written_ {};  // the file as the last write left it
    int failedErr_ = 0;       // the errno of the first failure
};

class HostOpenedFile : public OpenedFile {
  public:
    // `opened` is the status of `fd` as it was opened. `notCopied` is what a copy made by CopyTo
    // lacks of its original. `writable`: `fd` may write, and the rewrite writes through it; no
    // other descriptor of the file is opened then (a second open would break the file's own
    // lease).
    HostOpenedFile(FileSystem& fs, DriveTable& table, std::u16string path, UniqueFd fd,
                   const struct stat& opened, AccessShortfall notCopied = {}, bool writable = false)
        : fs_(fs),
          table_(table),
          path_(std::move(path)),
          fd_(std::make_shared<const UniqueFd>(std::move(fd))),
          writable_(writable),
          opened_(opened),
          watch_(std::make_shared<ChangeWatch>(ChangeWatch{MarkOf(opened_), false})),
          notCopied_(notCopied) {}

    ~HostOpenedFile() override {
        if (!detached_) table_.ForgetKeptBy(this);
    }
    HostOpenedFile(const HostOpenedFile&) = delete;
    HostOpenedFile& operator=(const HostOpenedFile&) = delete;

    const std::u16string& Path() const override { return path_; }

    // As it was opened: the steps that follow read the file as it is then.
    std::uint64_t Size() override { return static_cast<std::uint64_t>(opened_.st_size); }

    bool IsSameFileAs(const std::u16string& path) override {
        if (path == path_ && !exactHost_.empty()) {
            if (const std::optional<struct stat> entry = table_.LookUpExactly(exactHost_))
                return EntryLeadsHere(&*entry, exactHost_, path_);
        }
        return LeadsHere(table_.Keep(table_.Resolve(path), this));
    }

    // The host path its name was found at when it was opened, as LookUpExactly takes it.
    void KeepExactHost(const ResolvedPath& resolved) {
        if (resolved.exactly && resolved.shown == path_) exactHost_ = resolved.host;
    }

    std::unique_ptr<InputFile> ReadFromStart() override {
        seenAtName_.reset();
        if (copiedContent_) return MakeContentInput(copiedContent_);
        return Guarded(path_, [&] {
            return MakeSharedHostInput(fd_, path_, static_cast<std::uint64_t>(opened_.st_size),
                                       copiedBytes_, SinkForWhole());
        });
    }

    std::unique_ptr<OpenedFile> CopyTo(const std::u16string& to) override {
        return Copy(to, CopySync::Now);
    }

    std::unique_ptr<OpenedFile> CopyToUnsynced(const std::u16string& to) override {
        return Copy(to, CopySync::Later);
    }

    void Sync() override {
        seenAtName_.reset();
        Guarded(path_, [&] { FsyncOrThrow(fd_->Get()); });
    }

    std::uint64_t FileSystemId() const override {
        return static_cast<std::uint64_t>(opened_.st_dev);
    }

    void SyncFileSystem() override {
        seenAtName_.reset();
        Guarded(path_, [&] {
            if (::syncfs(fd_->Get()) != 0) ThrowHostErrno(errno);
        });
    }

    AccessShortfall AccessNotCopied() const override { return notCopied_; }

    std::optional<FileFacts> Identity() const override {
        return FileFacts{static_cast<std::uint64_t>(opened_.st_dev),
                         static_cast<std::uint64_t>(opened_.st_ino),
                         static_cast<std::int64_t>(opened_.st_ctim.tv_sec) * 1'000'000'000 +
                             static_cast<std::int64_t>(opened_.st_ctim.tv_nsec)};
    }

    std::unique_ptr<OutputFile> RewriteInPlace(bool keepTimes) override {
        std::shared_ptr<const std::string> known = WholeAsOpened();
        ForgetAsOpened();
        UniqueFd ownWriter;
        if (writable_) {
            // The name must still lead here, as for a descriptor opened by it. What that lookup
            // saw is forgotten too: the writing is a step of its own.
            RequireStillHere();
            seenAtName_.reset();
        } else {
            // Opened by name, since writing needs a descriptor that may write; OpenChecked refuses
            // it unless it is this very file, so whatever the name leads to by now is not written.
            const ResolvedPath resolved = table_.Resolve(path_);
            ownWriter = Guarded(path_, [&] { return OpenChecked(resolved, O_WRONLY, opened_); });
        }
        return Guarded(path_, [&]() -> std::unique_ptr<OutputFile> {
            return std::make_unique<InPlaceOutput>(fd_, std::move(ownWriter), path_, opened_,
                                                   keepTimes, watch_, std::move(known));
        });
    }

    void ReplaceOriginal(OpenedFile& original) override {
        RequireStillHere();
        if (!original.IsSameFileAs(original.Path())) {
            throw PlatformError(ErrorNumber::PathFileAccess, original.Path());
        }
        fs_.ReplaceFile(path_, original.Path());
        path_ = original.Path();
        exactHost_.clear();
        madeAtHost_.clear();
        ForgetAsOpened();
    }

    // One lookup serves both the check that the name still leads here and the deletion.
    void Delete() override {
        seenAtName_.reset();
        table_.ForgetRecent();
        const ResolvedPath resolved = table_.Resolve(path_);
        if (!LeadsHere(resolved)) throw PlatformError(ErrorNumber::PathFileAccess, path_);
        Guarded(path_, [&] { DeleteEntry(table_, resolved); });
    }

    // The lookup that has just found this file at its name (IsSameFileAs, with no other step of
    // this file between, as in the check that ends a rewrite) saw its status as an fstat would see
    // it now, unless this program has changed the file since: that status serves.
    bool ChangedMeanwhile() override {
        if (watch_->changed) return true;
        std::optional<SeenAtName> seen = std::exchange(seenAtName_, std::nullopt);
        if (seen && seen->ownMark == watch_->mark) return !(seen->mark == watch_->mark);
        return Guarded(path_, [&] { return !(MarkOf(StatOf(fd_->Get())) == watch_->mark); });
    }

    std::string MadeAtHost() const override { return madeAtHost_; }

    // The view's lookups kept for this file are all it holds of the view's; the rest (the shared
    // descriptor, the records) is this file's own.
    bool Detach() override {
        table_.ForgetKeptBy(this);
        detached_ = true;
        return true;
    }

    int WriteAccess() const override { return writable_ ? 0 : WriteAccessOfOpenFile(fd_->Get()); }

    bool ClaimedByAnother() const override {
        return writable_ && platform::LeaseBrokenOn(fd_->Get());
    }

  private:
    // The lookup of `to` just made (the rules' own, of whether an older backup is there) serves
    // when it found nothing there: the exclusive create fails on anything that appeared since.
    std::unique_ptr<OpenedFile> Copy(const std::u16string& to, CopySync sync) {
        seenAtName_.reset();
        bool recalled = false;
        ResolvedPath target = table_.Take(to, DriveTable::Recalled::Absent, &recalled);
        // A name with a letter that was not found as spelled was matched ignoring case in the
        // directory's kept listing, which that lookup checked against the directory just now.
        const bool listingChecked = recalled && HasAsciiLetter(target.name);
        // A file this program has not changed since it opened it is as its opening saw it, or
        // another program changed it since, which the check before the first write finds.
        const bool asOpened = whole_->unchangedSinceOpened && watch_->mark == MarkOf(opened_);
        const std::shared_ptr<const std::string> whole = asOpened ? WholeAsOpened() : nullptr;
        return Guarded(to, [&] {
            HostCopy copy = CopyToNewFile(fd_->Get(), target, table_.Index(), sync, listingChecked,
                                          asOpened ? &opened_ : nullptr, whole.get());
            watch_->mark = MarkOf(copy.original);
            auto made = std::make_unique<HostOpenedFile>(fs_, table_, to, std::move(copy.fd),
                                                         copy.copy, copy.notCopied);
            made->copiedBytes_ = copy.bytes;
            made->copiedContent_ = whole;
            made->madeAtHost_ = target.host;
            table_.KeepCreated(std::move(target));
            return made;
        });
    }

    // A small file that a batch reads whole is read once: the reading of its rules hands its
    // content here, for its copy and for the comparison of its rewrite. Only a reading begun
    // while this program has not changed the file does, and its content serves only while that
    // still holds and it is as long as the file was opened; another program's change since is
    // found as it would be found without it, by the change checks before every write.
    WholeContentSink SinkForWhole() {
        if (!whole_->unchangedSinceOpened || copiedBytes_ || opened_.st_size > kLargestKeptWhole) {
            return {};
        }
        return [slot = whole_](std::string_view bytes) {
            if (slot->unchangedSinceOpened)
                slot->content = std::make_shared<const std::string>(bytes);
        };
    }

    std::shared_ptr<const std::string> WholeAsOpened() const {
        const std::shared_ptr<const std::string>& content = whole_->content;
        if (!whole_->unchangedSinceOpened || !content || !(watch_->mark == MarkOf(opened_)) ||
            content->size() != static_cast<std::size_t>(opened_.st_size)) {
            return nullptr;
        }
        return content;
    }

    // From this program's first change of the file on (a write, or taking another's name), nothing
    // that was known of it as it was opened or copied serves: its content, the end of the copy,
    // the status its name was last seen with.
    void ForgetAsOpened() {
        whole_->unchangedSinceOpened = false;
        whole_->content.reset();
        copiedContent_.reset();
        copiedBytes_.reset();
        seenAtName_.reset();
    }

    // Whether `resolved` leads to this file. A descriptor's device and inode never change, so the
    // file's own are those of its opening.
    bool LeadsHere(const ResolvedPath& resolved) {
        if (!resolved.exists || resolved.IsRoot()) return false;
        return EntryLeadsHere(resolved.entry ? &*resolved.entry : nullptr, resolved.host,
                              resolved.shown);
    }

    // Whether the entry at `host` leads to this file; `entry` is its lstat when one was made.
    bool EntryLeadsHere(const struct stat* entry, const std::string& host,
                        const std::u16string& shown) {
        return Guarded(shown, [&] {
            struct stat there {};
            if (entry != nullptr && !S_ISLNK(entry->st_mode)) {
                there = *entry;
            } else if (::stat(host.c_str(), &there) != 0) {
                // A dangling link or a loop of links leads to no file at all.
                if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return false;
                ThrowHostErrno(errno);
            }
            const bool same = SameFile(there, opened_);
            if (same) seenAtName_ = SeenAtName{MarkOf(there), watch_->mark};
            return same;
        });
    }

    void RequireStillHere() {
        if (!IsSameFileAs(path_)) throw PlatformError(ErrorNumber::PathFileAccess, path_);
    }

    FileSystem& fs_;
    DriveTable& table_;
    std::u16string path_;
    // Shared with the inputs of ReadFromStart and the output of RewriteInPlace, which read and
    // write it by position.
    std::shared_ptr<const UniqueFd> fd_;
    bool writable_;
    struct stat opened_;  // as the file was when it was opened: its identity, old modification time
    std::shared_ptr<ChangeWatch> watch_;  // the file as this program's last step left it
    AccessShortfall notCopied_;
    // A copy this program made holds the bytes it copied and no more, whatever another program
    // may add to it: its readings end there without a read that finds the end. Forgotten once the
    // copy is written or takes the original's place.
    std::optional<std::uint64_t> copiedBytes_;
    // The file's mark as the last lookup that found it at its name saw it, and this program's
    // own mark at that moment; every other step of the file forgets it.
    struct SeenAtName {
        ChangeMark mark;
        ChangeMark ownMark;
    };
    std::optional<SeenAtName> seenAtName_;
    // Where this program made the file, for a copy it made that still has that name.
    std::string madeAtHost_;
    // Where its name was found with every name exactly as written (see KeepExactHost).
    std::string exactHost_;
    // The whole content of a small file as a reading found it (SinkForWhole), shared with the
    // readings that hand it over, and whether it can still be the file's: no step of this program
    // has written or renamed the file since it was opened.
    struct WholeSlot {
        std::shared_ptr<const std::string> content;
        bool unchangedSinceOpened = true;
    };
    std::shared_ptr<WholeSlot> whole_ = std::make_shared<WholeSlot>();
    // For a copy made from such a content: that content, which its readings take instead of the
    // copy's bytes until the copy is written or takes another name.
    std::shared_ptr<const std::string> copiedContent_;
    bool detached_ = false;  // Detach() let go of the view
};

}  // namespace

// A file is opened right after the lookup that found it (the batch's own, of whether it is there):
// that lookup serves, since the open refuses any file but the one it found. The work on the file
// begins there, and what was kept from before it is forgotten.
std::unique_ptr<OpenedFile> OpenHostFile(FileSystem& fs, DriveTable& table,
                                         const std::u16string& path) {
    const ResolvedPath resolved = table.Take(path, DriveTable::Recalled::Found);
    return Guarded(path, [&] {
        const struct stat st = RequirePlainFile(resolved);
        struct stat opened {};
        UniqueFd fd = OpenChecked(resolved, O_RDONLY, st, &opened);
        return std::make_unique<HostOpenedFile>(fs, table, path, std::move(fd), opened);
    });
}

std::unique_ptr<OpenedFile> OpenHostFileForRewrite(FileSystem& fs, DriveTable& table,
                                                   const std::u16string& path) {
    const ResolvedPath resolved = table.Take(path, DriveTable::Recalled::Found);
    return Guarded(path, [&] {
        const struct stat st = RequirePlainFile(resolved);
        struct stat opened {};
        UniqueFd fd = OpenLeased(resolved, path, st, &opened);
        auto file = std::make_unique<HostOpenedFile>(fs, table, path, std::move(fd), opened,
                                                     AccessShortfall{}, true);
        file->KeepExactHost(resolved);
        return file;
    });
}

}  // namespace platform
