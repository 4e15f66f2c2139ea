// SPDX-License-Identifier: MIT
// The rename that file systems without an exclusive rename get: it must never replace anything
// and never lose the file it moves.
#include "platform/host_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/host_files.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

// Checks the two host-level renames on plain host paths, where a failure arrives as a HostErrno
// that carries the errno value. ErrnoOf turns a call into that number, with 0 for success; any
// other exception passes through and fails the test.
int ErrnoOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::HostErrno& e) {
        return e.err;
    }
    return 0;
}

TEST(RenameByLink, MovesAndNeverReplaces) {
    testing_support::TempDrives drives;
    const fs::path dir = drives.DriveDir('c');
    WriteHostFile(dir / "from", "data");
    WriteHostFile(dir / "taken", "keep");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_directory(dir / "subdir");

    // The refusals come first because they need "from" in place, and the successful move below
    // uses it up. The dangling link counts as taken although its target does not exist.
    for (const char* occupied : {"taken", "dangling", "subdir"}) {
        EXPECT_EQ(ErrnoOf([&] { platform::RenameByLink(dir / "from", dir / occupied); }), EEXIST)
            << occupied;
    }
    EXPECT_EQ(ReadHostFile(dir / "taken"), "keep");
    EXPECT_EQ(ReadHostFile(dir / "from"), "data");

    platform::RenameByLink(dir / "from", dir / "to");
    EXPECT_FALSE(fs::exists(dir / "from"));
    EXPECT_EQ(ReadHostFile(dir / "to"), "data");

    // A directory cannot be moved this way, and stays where it is.
    EXPECT_NE(ErrnoOf([&] { platform::RenameByLink(dir / "subdir", dir / "moved"); }), 0);
    // Linux makes no hard links to directories, so the move fails at its first step and must not
    // go on to remove the source.
    EXPECT_TRUE(fs::is_directory(dir / "subdir"));
    EXPECT_FALSE(fs::exists(dir / "moved"));
}

TEST(RenameNoReplace, ExistingEntriesOfAnyKindStay) {
    testing_support::TempDrives drives;
    const fs::path dir = drives.DriveDir('c');
    WriteHostFile(dir / "from", "data");
    WriteHostFile(dir / "taken", "keep");
    EXPECT_EQ(ErrnoOf([&] { platform::RenameNoReplace(dir / "from", dir / "taken"); }), EEXIST);
    EXPECT_EQ(ReadHostFile(dir / "taken"), "keep");
    // The same source is used again, which works only if the refused call left it alone.
    platform::RenameNoReplace(dir / "from", dir / "to");
    EXPECT_EQ(ReadHostFile(dir / "to"), "data");
}

}  // namespace
