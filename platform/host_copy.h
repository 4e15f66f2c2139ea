// SPDX-License-Identifier: MIT
#pragma once
// The one way the host view copies a file: a new file made exclusively, never through a link,
// readable by nobody else until it is complete and has what decides access to the original.
#include "platform/directory_index.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {

struct HostCopy {
    UniqueFd fd;  // the copy, open for reading and writing
    AccessShortfall notCopied;
    std::uint64_t bytes = 0;  // how many the copy holds
    struct stat original {};  // the source as it was copied from
    struct stat copy {};      // the copy as it was left complete
};

enum class CopySync {
    Now,    // the copy and its name are on stable storage when it returns
    Later,  // left to a sync of the whole file system that the caller makes
};

// Copies the open file `source` from its start to the new file `target`, with the original's
// access (see CopyAccess) and modification time, then puts the copy and its name on stable
// storage (unless `sync` leaves that to later). Any entry at `target`, a dangling link too, makes
// it fail with FileExists; on any failure the partial copy is removed. Throws PlatformError or
// HostErrno. `listingChecked`: the lookup of `target` has just checked the directory's kept
// listing (DirectoryIndex::BeforeChange). `sourceStatus`: the source's status as the caller knows
// it to be still (the copy then ends at its size), or none to have it taken now. Whatever another
// program changes from then on (the copy's original status becomes the source's change mark) is
// found by the change checks that come before every write. `sourceContent`, given only with
// `sourceStatus`, is the source's whole content as a reading since then found it: the copy is
// written from it, without reading the source again.
HostCopy CopyToNewFile(int source, const ResolvedPath& target, DirectoryIndex& index,
                       CopySync sync = CopySync::Now, bool listingChecked = false,
                       const struct stat* sourceStatus = nullptr,
                       const std::string* sourceContent = nullptr);

}  // namespace platform
