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

UniqueFd OpenChecked(const ResolvedPath& path, int flags, const struct stat& expected,
                     struct stat* opened) {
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
    if (opened != nullptr) *opened = st;
    // O_NONBLOCK stays: on a regular file it changes no read or write (the kernel has had no
    // mandatory locks since 5.15, the only ones it made wait), so clearing it would be one call
    // per file for nothing.
    return fd;
}

}  // namespace platform
