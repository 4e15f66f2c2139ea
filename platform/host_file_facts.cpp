// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/file_facts.h"

namespace platform {

std::optional<FileFacts> FactsOfHostFile(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    FileFacts facts;
    facts.device = static_cast<std::uint64_t>(st.st_dev);
    facts.inode = static_cast<std::uint64_t>(st.st_ino);
    facts.changeTimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 +
                         static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return facts;
}

// The effective ids decide, as they do for the open that the rewrite makes later.
int WriteAccessOfOpenFile(int fd) {
    if (::faccessat(fd, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A kernel without faccessat2 is asked through the descriptor's own link to the file.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::faccessat(AT_FDCWD, link.c_str(), W_OK, AT_EACCESS) == 0) return 0;
    return errno;
}

std::int64_t HostClockNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(now.tv_nsec);
}

}  // namespace platform
