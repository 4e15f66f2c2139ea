// SPDX-License-Identifier: MIT
#include "cli/host_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace cli {

namespace {

// Opens a regular file by its host path and reads it in sequence. OpenHostFile checks the file
// before a HostFile takes over its descriptor, which the destructor closes.
class HostFile : public platform::InputFile {
  public:
    explicit HostFile(int fd) : fd_(fd) {}
    ~HostFile() override { ::close(fd_); }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    std::size_t Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw platform::FromErrno(errno);
        }
    }

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<platform::InputFile> OpenHostFile(const std::string& host) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would block before its kind could be
    // checked.
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Checked on the descriptor, so the file examined is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<HostFile>(fd);
}

}  // namespace cli
