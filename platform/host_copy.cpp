// SPDX-License-Identifier: MIT
#include "platform/host_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/copy_access.h"
#include "platform/host_checks.h"

namespace platform {

namespace {

struct stat StatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowHostErrno(errno);
    return st;
}

// Everything of the copy but its name: bytes, access, time, and all of it on stable storage.
// Reading the source changes neither its size nor its change time, so its status from before the
// copy is what the copy leaves of it. A status the caller hands over is the file's as this program
// opened it and has not changed it since: the copy stops once it holds that many bytes. Should
// another program have lengthened the file meanwhile, its change mark differs from that status,
// and the check before the first write refuses the file; the copy then holds at least the file as
// it was opened.
void FillCopy(int source, const struct stat* sourceStatus, const std::string* sourceContent,
              HostCopy& copy, CopySync sync) {
    const int out = copy.fd.Get();
    copy.original = sourceStatus != nullptr ? *sourceStatus : StatOf(source);
    if (sourceContent != nullptr) {
        WriteAll(out, sourceContent->data(), sourceContent->size());
        copy.bytes = sourceContent->size();
    } else {
        std::optional<std::uint64_t> knownSize;
        if (sourceStatus != nullptr) knownSize = static_cast<std::uint64_t>(sourceStatus->st_size);
        copy.bytes = CopyFromStart(source, out, knownSize);
    }
    copy.notCopied = CopyAccess(source, out, copy.original);
    // The original platform's copy kept the modification time; here it is data too.
    const struct timespec times[2] = {copy.original.st_atim, copy.original.st_mtim};
    if (::futimens(out, times) != 0) ThrowHostErrno(errno);
    copy.copy = StatOf(out);
    if (sync == CopySync::Now) FsyncOrThrow(out);
}

}  // namespace

HostCopy CopyToNewFile(int source, const ResolvedPath& target, DirectoryIndex& index, CopySync sync,
                       bool listingChecked, const struct stat* sourceStatus,
                       const std::string* sourceContent) {
    RequireCreatableName(target);
    if (target.exists) Fail(ErrorNumber::FileExists, target);
    if (!listingChecked) index.BeforeChange(target.parent);
    // Readable by nobody else until CopyAccess has decided who may read it.
    HostCopy copy;
    copy.fd = UniqueFd(
        ::open(target.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.fd.IsOpen()) ThrowHostErrno(errno);
    try {
        FillCopy(source, sourceStatus, sourceContent, copy, sync);
        // A name that a crash could take away again would be a backup in name only.
        if (sync == CopySync::Now) FsyncDirectory(target.parent);
    } catch (...) {
        copy.fd = UniqueFd();
        ::unlink(target.host.c_str());
        index.AfterChange(target.parent, {}, {});
        throw;
    }
    index.AfterChange(target.parent, target.name, {});
    return copy;
}

}  // namespace platform
