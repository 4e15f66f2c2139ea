// SPDX-License-Identifier: MIT
#pragma once
// Reading a host file straight by its host path, for the counts a run reports: a few system calls,
// without the view's lookups by name, so that counting costs next to nothing beside the
// operation's own synced writes. Only a regular file is read (a FIFO put in its place would block).
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace cli {

// The open file, or none when it cannot be opened as a regular file.
std::unique_ptr<platform::InputFile> OpenHostFile(const std::string& host);

}  // namespace cli
