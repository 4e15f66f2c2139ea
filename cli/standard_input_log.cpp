// SPDX-License-Identifier: MIT
#include "cli/standard_input_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/descriptor_files.h"
#include "platform/errors.h"

namespace cli {

StandardInputLog::StandardInputLog(int fd) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp needs the six X at the very end and overwrites them
    // in place, so directory_ then holds the real name.
    directory_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/devezar-XXXXXX";
    if (::mkdtemp(directory_.data()) == nullptr) {
        // Saved at once, as later calls may change errno.
        const int err = errno;
        directory_.clear();
        throw platform::FromErrno(err);
    }
    path_ = directory_ + "/stdin.log";
    const int out =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) throw platform::FromErrno(errno);
    try {
        DescriptorOutput output(out, false);
        std::string block(1 << 16, '\0');
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got == 0) break;
            if (got < 0) {
                // A signal came before any byte was read, so the read is simply repeated.
                if (errno == EINTR) continue;
                throw platform::FromErrno(errno);
            }
            output.Write(block.data(), static_cast<std::size_t>(got));
        }
    } catch (...) {
        ::close(out);
        throw;
    }
    // Close can be the first to report a failed write, so its result counts too.
    if (::close(out) != 0) throw platform::FromErrno(errno);
}

StandardInputLog::~StandardInputLog() {
    // The file goes first, as rmdir removes only an empty directory.
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!directory_.empty()) ::rmdir(directory_.c_str());
}

}  // namespace cli
