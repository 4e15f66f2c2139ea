// SPDX-License-Identifier: MIT
#pragma once
// Who may read a new copy of a file: the copy starts readable by its owner alone, and it is opened
// up to the original's mode only once the original's group, access control list and user
// attributes are on it. A copy that could not get all of them stays that way, so it never lets in
// anyone the original shuts out.
#include <sys/stat.h>

#include "platform/file_system.h"

namespace platform {

// Gives the new file `out` (mode 0600, owned by this process) what decides access to the original
// `in`, whose status is `source`: its group, its owner where this process may hand the file over,
// its user.* attributes, its access control list, else its mode; its security.* and trusted.*
// attributes where the host permits them. Returns what could not be taken over; throws HostErrno
// when the mode cannot be set.
AccessShortfall CopyAccess(int in, int out, const struct stat& source);

}  // namespace platform
