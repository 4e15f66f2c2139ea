// SPDX-License-Identifier: MIT
#pragma once
// Files this process may not write, for tests of what is refused such a file: read-only by their
// mode, and for root, whom no mode stops, immutable where the file system has the flag.
#include <string>

namespace testing_support {

// False when it cannot be done here (root on a file system without the flag, or without the
// right to set it); the test then skips what needs it.
bool LockAgainstWriting(const std::string& path);
// Undoes it, so that the file can be removed with its directory.
void ReleaseWriteLock(const std::string& path);

}  // namespace testing_support
