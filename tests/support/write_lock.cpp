// SPDX-License-Identifier: MIT
#include "support/write_lock.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Blocks writing to a file through its mode or, for root, through the immutable flag, which is set
// and cleared by ioctl.
bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes one bit of the flags just read, so the file's others survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

bool LockAgainstWriting(const std::string& path) {
    if (::geteuid() == 0) return SetImmutable(path, true);
    return ::chmod(path.c_str(), 0444) == 0;
}

void ReleaseWriteLock(const std::string& path) {
    // A read-only mode can stay, since removing a file needs write permission on its directory
    // instead.
    if (::geteuid() == 0) (void)SetImmutable(path, false);
}

}  // namespace testing_support
