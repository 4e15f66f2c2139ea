// SPDX-License-Identifier: MIT
#pragma once
// The host view's OutputDirectory (platform/output_directory.h): the directory's own descriptor,
// locked with flock for as long as it is held, and the new files made relative to it.
#include <memory>
#include <string>

#include "platform/drive_table.h"
#include "platform/output_directory.h"

namespace platform {

// Opens and locks the directory `dir` (a drive path ending with a backslash) of `fs`, which
// resolves through `table`. Throws PlatformError: PathNotFound when it is no directory,
// PermissionDenied with kOutputDirectoryInUse when another batch holds it.
std::unique_ptr<OutputDirectory> OpenHostOutputDirectory(FileSystem& fs, DriveTable& table,
                                                         const std::u16string& dir);

}  // namespace platform
