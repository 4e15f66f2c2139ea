// SPDX-License-Identifier: MIT
#pragma once
// What the host tells of a file by its host path, for the rules that decide whether a file is
// worked on: which file a name leads to (device and inode), when that file last changed, whether
// the process may write it, and the clock those changes are dated by.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileFacts {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changeTimeNs = 0;  // the status change time, nanoseconds since the epoch
};

// The facts of the file `hostPath` leads to (a link followed); none when nothing is there or the
// host cannot tell.
std::optional<FileFacts> FactsOfHostFile(const std::string& hostPath);

// 0 when the process may open the file open on `fd` for writing, else the errno value that says
// why not (a read-only file, a read-only file system, an immutable file).
int WriteAccessOfOpenFile(int fd);

// The host's wall clock, in the unit of FileFacts::changeTimeNs.
std::int64_t HostClockNs();

}  // namespace platform
