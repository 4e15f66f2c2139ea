// SPDX-License-Identifier: MIT
#include "platform/host_streams.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/byte_block.h"
#include "platform/errors.h"

namespace platform {
namespace {

// Reads of this size keep the number of system calls small whatever size the caller asks for.
constexpr std::size_t kReadChunk = std::size_t{256} << 10;

class HostInputFile : public InputFile {
  public:
    HostInputFile(std::shared_ptr<const UniqueFd> fd, std::u16string shownPath, ReadFrom from,
                  std::size_t chunk = kReadChunk, std::optional<std::uint64_t> end = std::nullopt,
                  WholeContentSink whole = {})
        : fd_(std::move(fd)),
          shownPath_(std::move(shownPath)),
          positioned_(from == ReadFrom::Start),
          chunk_(chunk),
          end_(end),
          whole_(std::move(whole)) {
        if (chunk_ == kReadChunk) (void)::posix_fadvise(fd_->Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    std::size_t Read(char* buffer, std::size_t size) override {
        // Reading on after a failure would return what follows a gap as if it came next.
        if (failedErr_ != 0) throw FromErrno(failedErr_, shownPath_);
        if (size == 0) return 0;
        try {
            if (next_ == buffered_) {
                if (size >= chunk_) {
                    const std::size_t got = ReadOnce(buffer, size);
                    if (got == 0) TellWhole();
                    return got;
                }
                // Left uninitialised: the read fills what is used of it.
                if (!block_) block_.emplace(chunk_);
                buffered_ = 0;
                next_ = 0;
                const std::uint64_t at = offset_;
                buffered_ = ReadOnce(block_->data(), chunk_);
                if (buffered_ == 0) {
                    TellWhole();
                    return 0;
                }
                if (at == 0 && fills_ == 0) firstFill_ = buffered_;
                ++fills_;
            }
        } catch (const HostErrno& e) {
            failedErr_ = e.err != 0 ? e.err : EIO;
            throw FromErrno(failedErr_, shownPath_);
        }
        const std::size_t taken = std::min(size, buffered_ - next_);
        std::memcpy(buffer, block_->data() + next_, taken);
        next_ += taken;
        return taken;
    }

  private:
    // At the end of the file: when every byte read came with the first fill of the buffer, the
    // buffer holds the whole file as this reading found it.
    void TellWhole() {
        if (!whole_ || !positioned_ || fills_ != 1 || offset_ != firstFill_) return;
        whole_(std::string_view(block_->data(), firstFill_));
        whole_ = nullptr;
    }

    std::size_t ReadOnce(char* buffer, std::size_t size) {
        if (!positioned_) return ReadSome(fd_->Get(), buffer, size);
        if (end_) {
            if (offset_ >= *end_) return 0;
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *end_ - offset_));
        }
        const std::size_t got = PreadSome(fd_->Get(), buffer, size, offset_);
        offset_ += got;
        return got;
    }

    std::shared_ptr<const UniqueFd> fd_;
    std::u16string shownPath_;
    bool positioned_;
    std::size_t chunk_;                 // the size of one read
    std::optional<std::uint64_t> end_;  // where positioned reads end, when it is known
    std::uint64_t offset_ = 0;          // of the next positioned read
    std::optional<ByteBlock> block_;    // chunk_ bytes, once a read smaller than a chunk comes
    std::size_t buffered_ = 0;          // bytes of block_ the last chunk read filled
    std::size_t next_ = 0;
    WholeContentSink whole_;
    std::size_t fills_ = 0;      // reads into block_ that returned bytes
    std::size_t firstFill_ = 0;  // the bytes of the first, when it began at the file's start
    int failedErr_ = 0;          // the errno of the first failure
};

class ContentInput : public InputFile {
  public:
    explicit ContentInput(std::shared_ptr<const std::string> content)
        : content_(std::move(content)) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, content_->size() - next_);
        std::copy_n(content_->data() + next_, n, buffer);
        next_ += n;
        return n;
    }

  private:
    std::shared_ptr<const std::string> content_;
    std::size_t next_ = 0;
};

class HostOutputFile : public OutputFile {
  public:
    HostOutputFile(UniqueFd fd, std::u16string shownPath)
        : fd_(std::move(fd)), shownPath_(std::move(shownPath)) {}

    // A failed write may have left part of its bytes behind: from then on the file is known to be
    // incomplete, so every later Write and the Finish fail with that first error.
    void Write(const char* data, std::size_t size) override {
        if (failedErr_ != 0) throw FromErrno(failedErr_, shownPath_);
        if (!fd_.IsOpen()) throw PlatformError(ErrorNumber::Unexpected, shownPath_);
        try {
            WriteAll(fd_.Get(), data, size);
        } catch (const HostErrno& e) {
            failedErr_ = e.err != 0 ? e.err : EIO;
            throw FromErrno(failedErr_, shownPath_);
        }
    }

    void Finish() override { Close(true); }
    void FinishUnsynced() override { Close(false); }

  private:
    // The close itself can report a failure of a write (a full disk on a network file system, for
    // instance), so it is checked with or without the sync.
    void Close(bool sync) {
        if (failedErr_ != 0) {
            fd_ = UniqueFd();
            throw FromErrno(failedErr_, shownPath_);
        }
        if (!fd_.IsOpen()) throw PlatformError(ErrorNumber::Unexpected, shownPath_);
        try {
            if (sync) FsyncOrThrow(fd_.Get());
            fd_.Close();
        } catch (const HostErrno& e) {
            fd_ = UniqueFd();
            failedErr_ = e.err != 0 ? e.err : EIO;
            throw FromErrno(failedErr_, shownPath_);
        }
    }

    UniqueFd fd_;
    std::u16string shownPath_;
    int failedErr_ = 0;  // the errno of the first failure
};

}  // namespace

std::unique_ptr<InputFile> MakeHostInput(UniqueFd fd, std::u16string shownPath, ReadFrom from) {
    return std::make_unique<HostInputFile>(std::make_shared<const UniqueFd>(std::move(fd)),
                                           std::move(shownPath), from);
}

std::unique_ptr<InputFile> MakeSharedHostInput(std::shared_ptr<const UniqueFd> fd,
                                               std::u16string shownPath, std::uint64_t sizeHint,
                                               std::optional<std::uint64_t> end,
                                               WholeContentSink whole) {
    // One more byte than the file had, so that its end is found by the second read.
    constexpr std::size_t kSmallest = 4096;
    const std::size_t chunk = sizeHint >= kReadChunk
                                  ? kReadChunk
                                  : std::max(kSmallest, static_cast<std::size_t>(sizeHint) + 1);
    return std::make_unique<HostInputFile>(std::move(fd), std::move(shownPath), ReadFrom::Start,
                                           chunk, end, std::move(whole));
}

std::unique_ptr<InputFile> MakeContentInput(std::shared_ptr<const std::string> content) {
    return std::make_unique<ContentInput>(std::move(content));
}

std::unique_ptr<OutputFile> MakeHostOutput(UniqueFd fd, std::u16string shownPath) {
    return std::make_unique<HostOutputFile>(std::move(fd), std::move(shownPath));
}

}  // namespace platform
