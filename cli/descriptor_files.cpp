// SPDX-License-Identifier: MIT
#include "cli/descriptor_files.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace cli {

namespace {

// Lets a text that comes through a descriptor be read from its start more than once, and writes
// results to a descriptor. Spool reads its input to the end and keeps it in a string or, past the
// limit, in an unnamed temporary file; DescriptorInput wraps a descriptor directly. Either replay
// hands out readers through FromStart, each with a position of its own. Those readers borrow the
// replay's bytes or descriptor, so the replay must outlive them.
std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw platform::FromErrno(errno);
    }
}

// A write may take only part of the data, so data and size move on by what went out until nothing
// is left: of 100 bytes with 60 written, the next call offers the last 40.
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw platform::FromErrno(errno);
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

class OwnedDescriptor {
  public:
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    ~OwnedDescriptor() { ::close(fd_); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

class PositionedInput : public platform::InputFile {
  public:
    explicit PositionedInput(int fd) : fd_(fd) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        for (;;) {
            // pread leaves the descriptor's own offset alone, so a new reader begins at 0 even
            // though Spool's writes left that offset at the end of the file.
            const ssize_t got = ::pread(fd_, buffer, size, offset_);
            if (got >= 0) {
                offset_ += got;
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) throw platform::FromErrno(errno);
        }
    }

  private:
    int fd_;
    off_t offset_ = 0;
};

class MemoryInput : public platform::InputFile {
  public:
    explicit MemoryInput(const std::string& bytes) : bytes_(bytes) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

class FileReplay : public ReplayableInput {
  public:
    explicit FileReplay(int fd) : fd_(fd) {}
    std::unique_ptr<platform::InputFile> FromStart() override {
        return std::make_unique<PositionedInput>(fd_.get());
    }
    int Descriptor() const { return fd_.get(); }

  private:
    OwnedDescriptor fd_;
};

class MemoryReplay : public ReplayableInput {
  public:
    explicit MemoryReplay(std::string bytes) : bytes_(std::move(bytes)) {}
    std::unique_ptr<platform::InputFile> FromStart() override {
        return std::make_unique<MemoryInput>(bytes_);
    }

  private:
    std::string bytes_;
};

int UnnamedTemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') dir = "/tmp";
    // O_RDWR because the file is written first and read back later through the same descriptor;
    // having no name, it is gone once that is closed.
    const int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) throw platform::FromErrno(errno);
    return fd;
}

}  // namespace

std::unique_ptr<ReplayableInput> Spool(int fd, std::size_t inMemory) {
    std::string held;
    constexpr std::size_t kBlock = 1 << 16;
    // Room for all that may be held, so that growing never copies it (the copy would hold it
    // twice); pages that are never written cost nothing.
    held.reserve(inMemory + kBlock);
    // The test allows equality, so an input of exactly inMemory bytes still ends in memory: the
    // next read returns 0. One byte more ends the loop. A read starts at inMemory at most, so held
    // never outgrows the reservation.
    while (held.size() <= inMemory) {
        const std::size_t before = held.size();
        held.resize(before + kBlock);
        const std::size_t got = ReadSome(fd, held.data() + before, kBlock);
        held.resize(before + got);
        if (got == 0) return std::make_unique<MemoryReplay>(std::move(held));
    }
    // Past the limit: what was read so far and the rest go to the temporary file.
    auto spooled = std::make_unique<FileReplay>(UnnamedTemporaryFile());
    // The replay already owns the descriptor, so a failure thrown while copying still closes it.
    const int tmp = spooled->Descriptor();
    WriteAll(tmp, held.data(), held.size());
    held.resize(kBlock);
    while (const std::size_t got = ReadSome(fd, held.data(), kBlock))
        WriteAll(tmp, held.data(), got);
    return spooled;
}

std::unique_ptr<ReplayableInput> DescriptorInput(int fd) {
    return std::make_unique<FileReplay>(fd);
}

void DescriptorOutput::Write(const char* data, std::size_t size) {
    WriteAll(fd_, data, size);
}

void DescriptorOutput::Finish() {
    if (sync_ && ::fsync(fd_) != 0) throw platform::FromErrno(errno);
}

}  // namespace cli
