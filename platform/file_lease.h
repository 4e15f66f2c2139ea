// SPDX-License-Identifier: MIT
#pragma once
// The write lease on a file opened for its rewrite, and the check that tells whether anyone else
// changed the file meanwhile.
//
// With the lease, another program that opens the file is held up by the host until the lease is
// given back, and this process hears of it at once (SIGIO, recorded by platform/interrupts.h): the
// rewrite stops at its next safe point and puts the file back before the other program gets it.
// Without one (the file is open elsewhere for reading only, or this process may not take leases on
// it) the rewrite goes on, and the change check is all there is: the file's size and change time
// as this program's own last step left them, compared before its backup is given up.
#include <sys/stat.h>

#include <cstdint>

#include "platform/drive_table.h"
#include "platform/host_io.h"

namespace platform {

// Opens the plain file `path`, whose status `expected` was just taken, for reading and writing,
// and takes a write lease on it where it can. Throws FileAlreadyOpen when another program has the
// file open for writing (it would write under the rewrite), before anything else is done to it.
// `opened` receives the status of the file as it was opened.
UniqueFd OpenLeased(const ResolvedPath& path, const std::u16string& shown,
                    const struct stat& expected, struct stat* opened);

// What the change check compares.
struct ChangeMark {
    std::uint64_t size = 0;
    struct timespec changed {};
};

// The mark as this program's last step left it, and whether a step found it changed by another.
struct ChangeWatch {
    ChangeMark mark;
    bool changed = false;
};

ChangeMark MarkOf(const struct stat& st);
bool operator==(const ChangeMark& a, const ChangeMark& b);

}  // namespace platform
