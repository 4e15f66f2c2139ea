// SPDX-License-Identifier: MIT
// What the host refuses while a backup is made: a copy that cannot get the original's group,
// access control list or user attributes stays readable by its owner alone and says so, one whose
// security attributes or owner are refused is opened up all the same; a directory sync that fails
// fails the file before anything of it is written, one that the file system cannot do is no
// failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch_steps.h"
#include "core/file_open.h"
#include "core/operations.h"
#include "core/rewrite_fixture.h"
#include "platform/errors.h"
#include "refused_call.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// USER_OBJ rw-, USER 4002 ---, GROUP_OBJ r--, MASK r--, OTHER r--: the mode's 0644 with one user
// shut out, as the kernel keeps it in system.posix_acl_access.
std::string OneUserShutOut() {
    std::string bytes;
    // Appends the low `size` bytes of a value, lowest byte first, whatever the byte order of the
    // machine: 4002 (0x0FA2) put with size 4 becomes A2 0F 00 00.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // The attribute is a four-byte version followed by eight bytes for each entry (tag,
    // permissions, id), so the five entries make 44 bytes. The kernel accepts them only in this
    // order of tags, and 0xffffffff fills the id of an entry that names nobody.
    put(2, 4);
    const std::uint32_t entries[][3] = {{0x01, 6, 0xffffffff},
                                        {0x02, 0, 4002},
                                        {0x04, 4, 0xffffffff},
                                        {0x10, 4, 0xffffffff},
                                        {0x20, 4, 0xffffffff}};
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return bytes;
}

class BackupRefusalsTest : public testing_support::RewriteTest {};

TEST_F(BackupRefusalsTest, ACopyThatLacksWhatGuardsTheOriginalStaysOwnerOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing the original to another owner needs root";
    struct Case {
        const char* what;
        const char* refused;
        int err;
        mode_t mode;  // the copy's
        bool group, acl, attributes;
    };
    // A copy expected at 0600 reports at least the access control list as missing, while the rows
    // at 0644 report nothing although a call was refused.
    const Case cases[] = {
        {"the group is refused", "fchown group", EPERM, 0600, true, true, false},
        {"a user attribute is refused", "fsetxattr user.", EOPNOTSUPP, 0600, false, true, true},
        {"the access control list is refused", "fsetxattr system.posix_acl_access", EOPNOTSUPP,
         0600, false, true, false},
        {"a trusted attribute is refused", "fsetxattr trusted.", EPERM, 0644, false, false, false},
        {"the owner is refused", "fchown owner", EPERM, 0644, false, false, false},
    };
    const std::string acl = OneUserShutOut();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, and the copy refuses a name that is taken, so the backup
        // of the case before has to go first.
        std::filesystem::remove(Host("song.bak"));
        Put("song.txt", "text\r");
        const std::string original = Host("song.txt").string();
        // Owner and group both differ from those of the root process that makes the copy, which
        // gives the copy something to hand over.
        ASSERT_EQ(::chown(original.c_str(), 4000, 4242), 0);
        ASSERT_EQ(::chmod(original.c_str(), 0644), 0);
        // The list agrees with the mode 0644 set just above. A file system that refuses it ends
        // the whole test as skipped, not just this case.
        if (::setxattr(original.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) !=
            0) {
            GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
        }
        ASSERT_EQ(::setxattr(original.c_str(), "user.origin", "PC-VAN", 6, 0), 0);
        ASSERT_EQ(::setxattr(original.c_str(), "trusted.batch", "7", 1, 0), 0);

        const host_calls::RefusedCall refused(c.refused, c.err);
        const auto copy = drives.Fs().OpenFile(u"c:\\song.txt")->CopyTo(u"c:\\song.bak");
        // Without this check the rows that expect no shortfall would also pass if the copy never
        // made the call in question.
        EXPECT_GT(refused.Count(), 0) << "nothing was refused";
        const platform::AccessShortfall missing = copy->AccessNotCopied();
        EXPECT_EQ(missing.group, c.group);
        EXPECT_EQ(missing.acl, c.acl);
        EXPECT_EQ(missing.attributes, c.attributes);
        struct stat st {};
        ASSERT_EQ(::stat(Host("song.bak").c_str(), &st), 0);
        // The mask drops the file type bits, so a regular file's 0100644 compares as 0644.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(Get("song.bak"), "text\r");
    }
}

TEST_F(BackupRefusalsTest, ThePerFileResultTellsOfABackupKeptPrivate) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing the original to another owner needs root";
    Put("song.txt", "text\r");
    ASSERT_EQ(::chown(Host("song.txt").c_str(), 4000, 4242), 0);
    ui.keepBackup = true;
    state.Mode = core::mode::NewlineConversion;
    core::BatchContext ctx{state, ui, drives.Fs(), error};
    // Declared outside the block so that the result outlives the refusal, which covers the
    // processing alone.
    core::FileResult result;
    {
        const host_calls::RefusedCall refused("fchown group", EPERM);
        result = core::ProcessFile(ctx, u"c:\\song.txt");
    }
    EXPECT_EQ(result.status, core::FileStatus::Changed);
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(result.notes.size(), 1U);
    EXPECT_EQ(result.notes.front().kind, core::NoteKind::BackupKeptPrivate);
    EXPECT_EQ(result.notes.front().path.host, Host("song.bak").string());
}

TEST_F(BackupRefusalsTest, AFailedDirectorySyncFailsTheFileBeforeItIsWritten) {
    struct Case {
        const char* what;
        int err;
        bool converted;
    };
    // Only EIO counts as a real failure here; the other two errors say that the operation is not
    // supported, and the conversion goes on.
    const Case cases[] = {
        {"the directory cannot be synced", EIO, false},
        {"the file system syncs no directories (EINVAL)", EINVAL, true},
        {"the file system syncs no directories (EOPNOTSUPP)", EOPNOTSUPP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("song.txt", "text\rmore\r");
        // A time 400 days back makes any write visible, even one that puts the same bytes back.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(Host("song.txt"), old);
        // The fixture lives through all rows, so the pending error and the count of one row would
        // otherwise spoil the checks of the next.
        error.Clear();
        state.FileCount = 0;
        ui.keepBackup = false;
        {
            const host_calls::RefusedCall refused("fsync directory", c.err);
            Run(core::FileOpen2, u"song.txt");
            EXPECT_GT(refused.Count(), 0) << "nothing was refused";
        }
        if (c.converted) {
            // Each lone CR gains an LF, so the 10 bytes become 12.
            EXPECT_EQ(Get("song.txt"), "text\r\nmore\r\n");
            EXPECT_EQ(PendingText(), "none");
            EXPECT_EQ(state.FileCount, 1);
        } else {
            EXPECT_EQ(Get("song.txt"), "text\rmore\r");
            EXPECT_EQ(fs::last_write_time(Host("song.txt")), old);
            EXPECT_EQ(error.Number(), platform::ErrorNumber::DeviceIo) << PendingText();
            EXPECT_EQ(state.FileCount, 0);
        }
        // With keepBackup off, neither outcome may leave a second file behind.
        EXPECT_EQ(Names(), Strings{"song.txt"});
    }
}

}  // namespace
