// SPDX-License-Identifier: MIT
#include "platform/host_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace platform {

[[noreturn]] void Fail(ErrorNumber number, const ResolvedPath& path) {
    throw PlatformError(number, path.shown);
}

[[noreturn]] void FailMissing(const ResolvedPath& path) {
    Fail(path.parentExists ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound, path);
}

struct stat RequirePlainFile(const ResolvedPath& path) {
    struct stat st {};
    if (!path.exists || !StatOfTarget(path, st)) FailMissing(path);
    if (!S_ISREG(st.st_mode)) Fail(ErrorNumber::PathFileAccess, path);
    return st;
}

bool StatOfTarget(const ResolvedPath& path, struct stat& st) {
    if (path.entry && !S_ISLNK(path.entry->st_mode)) {
        st = *path.entry;
        return true;
    }
    return StatIfExists(path.host, st);
}

void RequireCreatableName(const ResolvedPath& path) {
    if (path.IsRoot()) Fail(ErrorNumber::PathFileAccess, path);
    if (!path.parentExists) Fail(ErrorNumber::PathNotFound, path);
    if (IsForbiddenName(path.lastText)) Fail(ErrorNumber::BadFileName, path);
}

UniqueFd OpenChecked(const ResolvedPath& path, int flags, const struct stat& expected) {
    UniqueFd fd(::open(path.host.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT) FailMissing(path);
        ThrowHostErrno(errno);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) ThrowHostErrno(errno);
    if (!S_ISREG(st.st_mode) || st.st_dev != expected.st_dev || st.st_ino != expected.st_ino) {
        Fail(ErrorNumber::PathFileAccess, path);
    }
    MakeBlocking(fd.Get());
    return fd;
}

void CopyOwnerAndMode(int fd, const struct stat& source) {
    // Handing a file over takes root (or, for the group, membership), and some file systems keep
    // no owners at all: where it is refused the copy stays the user's own, and the status read
    // next tells what it got.
    if (::fchown(fd, source.st_uid, source.st_gid) != 0) {
        // best effort, see above
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) ThrowHostErrno(errno);
    mode_t mode = source.st_mode & 07777;
    if (now.st_uid != source.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != source.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    if (::fchmod(fd, mode) != 0) ThrowHostErrno(errno);
}

}  // namespace platform
