// SPDX-License-Identifier: MIT
#pragma once
// The OpenedFile of the host view: the file is held open by a descriptor from its lookup on, and
// every step reads, copies and writes through descriptors of that inode.
#include <memory>
#include <string>

#include "platform/drive_table.h"
#include "platform/file_system.h"

namespace platform {

// Opens the plain file `path` (a link followed). `fs` is the view that resolves through `table`;
// it performs the steps that need a name once the name is known to lead to the file still.
std::unique_ptr<OpenedFile> OpenHostFile(FileSystem& fs, DriveTable& table,
                                         const std::u16string& path);

// Opens the plain file `path` for its rewrite: once, for reading and writing, under a write lease
// where the host grants one (platform/file_lease.h); the rewrite writes through that descriptor.
std::unique_ptr<OpenedFile> OpenHostFileForRewrite(FileSystem& fs, DriveTable& table,
                                                   const std::u16string& path);

// Deletes the entry `resolved` names, as FileSystem::DeleteFile does, for the view and for an
// opened file that has just looked its own name up. Throws PlatformError or HostErrno.
void DeleteEntry(DriveTable& table, const ResolvedPath& resolved);

}  // namespace platform
