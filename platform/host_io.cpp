// SPDX-License-Identifier: MIT
#include "platform/host_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace platform {

void ThrowHostErrno(int err) {
    throw HostErrno{err};
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::Release() {
    return std::exchange(fd_, -1);
}

void UniqueFd::Close() {
    const int fd = Release();
    // On Linux the descriptor is gone even when close fails, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowHostErrno(errno);
}

std::string JoinHost(const std::string& dir, const std::string& name) {
    // Built in one allocation: every lookup of a batch joins a path.
    const bool slash = dir.empty() || dir.back() != '/';
    std::string path;
    path.reserve(dir.size() + (slash ? 1 : 0) + name.size());
    path += dir;
    if (slash) path += '/';
    path += name;
    return path;
}

namespace {

bool IsAbsence(int err) {
    return err == ENOENT || err == ENOTDIR;
}

}  // namespace

bool LstatIfExists(const std::string& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (IsAbsence(errno)) return false;
    ThrowHostErrno(errno);
}

bool StatIfExists(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) == 0) return true;
    if (IsAbsence(errno)) return false;
    ThrowHostErrno(errno);
}

void MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) ThrowHostErrno(errno);
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowHostErrno(errno);
        }
        // A write that takes nothing without an error would loop forever; the only cause is a
        // full device.
        if (written == 0) ThrowHostErrno(ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void PwriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowHostErrno(errno);
        }
        if (written == 0) ThrowHostErrno(ENOSPC);  // as for WriteAll
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) ThrowHostErrno(errno);
    }
}

std::size_t PreadSome(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) ThrowHostErrno(errno);
    }
}

std::uint64_t CopyFromStart(int in, int out, std::optional<std::uint64_t> knownSize) {
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    // An offset of the copy's own, so that whatever read the descriptor before, or shares its
    // position, neither moves the start nor is moved.
    off_t offset = 0;
    bool inKernel = true;
    while (inKernel) {
        const ssize_t copied = ::copy_file_range(in, &offset, out, nullptr, kChunk, 0);
        if (copied == 0) return static_cast<std::uint64_t>(offset);
        if (copied > 0) {
            if (knownSize && static_cast<std::uint64_t>(offset) == *knownSize) return *knownSize;
            continue;
        }
        if (errno == EINTR) continue;
        // Kernels and file systems that cannot copy in place (across devices, special file
        // systems, old kernels) say so before any byte moved; the plain loop takes over.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
            errno == EPERM || errno == ETXTBSY) {
            inKernel = false;
        } else {
            ThrowHostErrno(errno);
        }
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::size_t got =
            PreadSome(in, buffer.data(), buffer.size(), static_cast<std::uint64_t>(offset));
        if (got == 0) return static_cast<std::uint64_t>(offset);
        WriteAll(out, buffer.data(), got);
        offset += static_cast<off_t>(got);
    }
}

void RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) ThrowHostErrno(err);
    try {
        RenameByLink(from, to);
    } catch (const HostErrno& e) {
        // A directory cannot be linked: the rename's own answer says more.
        ThrowHostErrno(e.err == EPERM ? err : e.err);
    }
}

void RenameByLink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) ThrowHostErrno(errno);
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        ThrowHostErrno(err);
    }
}

void FsyncOrThrow(int fd) {
    if (::fsync(fd) != 0) ThrowHostErrno(errno);
}

void SyncFileSystemOf(int dirFd) {
    if (::syncfs(dirFd) != 0) ThrowHostErrno(errno);
    // A file system that cannot sync a directory by itself says EINVAL; syncfs covered it already.
    if (::fsync(dirFd) != 0 && errno != EINVAL) ThrowHostErrno(errno);
}

void FsyncDirectory(const std::string& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) ThrowHostErrno(errno);
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EOPNOTSUPP) {
        ThrowHostErrno(errno);
    }
}

void FsyncDirectoryBestEffort(const std::string& dir) {
    try {
        FsyncDirectory(dir);
    } catch (const HostErrno&) {
        // see the declaration
    }
}

}  // namespace platform
