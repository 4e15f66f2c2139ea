// SPDX-License-Identifier: MIT
#include "cli/kept_date.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cli {

// Carries a file's modification time across a rewrite: Remember must succeed first, then Restore
// sets the time through a descriptor whose identity it has checked, or returns ENOENT if nothing
// was remembered.
bool KeptDate::Remember(const std::string& host) {
    host_ = host;
    known_ = ::stat(host.c_str(), &before_) == 0;
    return known_;
}

int KeptDate::Restore() const {
    if (!known_) return ENOENT;
    const int fd = ::open(host_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat now {};
    int err = 0;
    if (::fstat(fd, &now) != 0) {
        err = errno;
    } else if (now.st_dev != before_.st_dev || now.st_ino != before_.st_ino) {
        err = ESTALE;  // another file has taken the name meanwhile
    } else {
        // UTIME_OMIT leaves the access time as it is.
        const struct timespec times[2] = {{0, UTIME_OMIT}, before_.st_mtim};
        if (::futimens(fd, times) != 0) err = errno;
    }
    ::close(fd);
    return err;
}

}  // namespace cli
