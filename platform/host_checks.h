// SPDX-License-Identifier: MIT
#pragma once
// The checks that the host view makes before it acts on an entry, shared by the view and its open
// files: what a path must be for an operation, and how an entry is opened as the file that was
// looked up.
#include <sys/stat.h>

#include <string>

#include "platform/drive_table.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace platform {

// Runs one operation and turns a host failure into the error of the path the caller gave.
template <typename F>
auto Guarded(const std::u16string& shown, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const HostErrno& e) {
        throw FromErrno(e.err, shown);
    }
}

[[noreturn]] void Fail(ErrorNumber number, const ResolvedPath& path);
[[noreturn]] void FailMissing(const ResolvedPath& path);

// The status of the plain file `path` stands for (a link followed); anything else throws.
struct stat RequirePlainFile(const ResolvedPath& path);

// The status of what `path` leads to, false when it leads nowhere: the walk's own lstat of the
// entry when that is no link (it is then what a stat would say), else a stat of the host path.
bool StatOfTarget(const ResolvedPath& path, struct stat& st);

// Checks that `path` can be a new name: a directory that exists, a name that may be created.
void RequireCreatableName(const ResolvedPath& path);

// Opens a plain file whose status `expected` was taken just before; O_NONBLOCK keeps a FIFO that
// replaced it meanwhile from blocking the open (and a file under another program's lease from
// waiting for its break), and the second status check refuses it. `opened`,
// when given, receives that check's status of the opened file.
UniqueFd OpenChecked(const ResolvedPath& path, int flags, const struct stat& expected,
                     struct stat* opened = nullptr);

// True when both are the same file: one device, one inode.
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace platform
