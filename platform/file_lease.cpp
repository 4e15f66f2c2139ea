// SPDX-License-Identifier: MIT
#include "platform/file_lease.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/host_checks.h"
#include "platform/interrupts.h"

namespace platform {

namespace {

enum class Lease { Held, OpenElsewhere, NotTaken };

// SIGIO ends the process by default, and a lease broken without its handler would do that: every
// program that takes a lease gets the recording handler first, unless it has one of its own.
void MakeSureLeaseBreaksAreRecorded() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            RecordLeaseBreaks();
        }
    });
}

Lease TakeLease(int fd, int type) {
    // A break recorded for an earlier file of this descriptor's number says nothing about it.
    ForgetLeaseBreakOn(fd);
    const std::uint64_t breaksBefore = LeaseBreakCount();
    if (::fcntl(fd, F_SETLEASE, type) == 0) {
        if (type == F_WRLCK) NoteWriteLeaseTaken(fd, breaksBefore);
        return Lease::Held;
    }
    // EAGAIN: another descriptor of the file is open (for a read lease: one that may write).
    // EACCES: not the file's owner and no right to leases; EINVAL: no leases on this file system.
    return errno == EAGAIN || errno == EBUSY ? Lease::OpenElsewhere : Lease::NotTaken;
}

// Whether another descriptor that may write the file is open: a read lease on a read-only
// descriptor is refused exactly then. Asked with no descriptor of this process open on the file,
// since its own would count.
bool IsOpenForWritingElsewhere(const ResolvedPath& path, const struct stat& expected) {
    UniqueFd reader = OpenChecked(path, O_RDONLY, expected);
    const Lease lease = TakeLease(reader.Get(), F_RDLCK);
    if (lease == Lease::Held) (void)::fcntl(reader.Get(), F_SETLEASE, F_UNLCK);
    return lease == Lease::OpenElsewhere;
}

PlatformError InUse(const std::u16string& shown) {
    return PlatformError(ErrorNumber::FileAlreadyOpen,
                         u"別のプログラムが書き込み中のファイル（使用中）は変更できません。",
                         shown);
}

}  // namespace

UniqueFd OpenLeased(const ResolvedPath& path, const std::u16string& shown,
                    const struct stat& expected, struct stat* opened) {
    MakeSureLeaseBreaksAreRecorded();
    // A break recorded for an earlier file says nothing about this one.
    ForgetLeaseBreak();
    UniqueFd file;
    try {
        file = OpenChecked(path, O_RDWR, expected, opened);
    } catch (const HostErrno& e) {
        // Another program holds a lease on it: it is rewriting the file itself.
        if (e.err == EWOULDBLOCK) throw InUse(shown);
        throw;
    }
    if (TakeLease(file.Get(), F_WRLCK) != Lease::OpenElsewhere) return file;
    file = UniqueFd();
    if (IsOpenForWritingElsewhere(path, expected)) {
        throw InUse(shown);
    }
    // Only readers: the rewrite goes on without a lease, under the change check.
    return OpenChecked(path, O_RDWR, expected, opened);
}

ChangeMark MarkOf(const struct stat& st) {
    return ChangeMark{static_cast<std::uint64_t>(st.st_size), st.st_ctim};
}

bool operator==(const ChangeMark& a, const ChangeMark& b) {
    return a.size == b.size && a.changed.tv_sec == b.changed.tv_sec &&
           a.changed.tv_nsec == b.changed.tv_nsec;
}

}  // namespace platform
