// SPDX-License-Identifier: MIT
// Who may read a copy made by the host view: whoever makes it, the copy gets the original's group,
// access control list and extended attributes before it is opened up to the original's mode, and
// one that cannot get them stays readable by its owner alone and says so. Asserted by what other
// users can do with the copy, in child processes that take their identities (root only).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDrives;

// Users and groups that no account of the host has; root hands files to them.
constexpr uid_t kOwner = 4000;      // owns the original
constexpr uid_t kConverter = 4001;  // runs the conversion; primary group kConverterGroup
constexpr gid_t kConverterGroup = 4001;
constexpr uid_t kDenied = 4002;    // shut out by the original's access control list
constexpr uid_t kStranger = 4003;  // in the converter's primary group only
constexpr uid_t kMember = 4005;    // in the original's group only
constexpr gid_t kShared = 4242;    // the original's group

// Runs `body` in a child process as `uid`, with the primary group `gid` and the supplementary
// `groups`; its exit status, 255 when the identity could not be taken.
int RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
          const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
            ::setuid(uid) != 0) {
            ::_exit(255);
        }
        int status = 254;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int raw = 0;
    EXPECT_EQ(::waitpid(pid, &raw, 0), pid);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 253;
}

bool CanRead(const fs::path& path, uid_t uid, gid_t gid) {
    return RunAs(uid, gid, {}, [&] {
               const int fd = ::open(path.c_str(), O_RDONLY);
               return fd >= 0 ? 0 : 1;
           }) == 0;
}

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::optional<std::string> Attribute(const fs::path& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
}

// An access control list as the kernel keeps it in system.posix_acl_access: a version, then
// entries of tag, permissions and id, sorted by tag and id.
std::string AclBytes(const std::vector<std::array<std::uint32_t, 3>>& entries) {
    std::string bytes;
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    put(2, 4);
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return bytes;
}

constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20, kNoId = 0xffffffff;

// Drive c: as a shared directory that the test's users may create files in.
void OpenToEveryone(TempDrives& drives) {
    ASSERT_EQ(::chmod(drives.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(drives.DriveDir('c').c_str(), 0777), 0);
}

// The converter's copy of c:\song.txt to c:\song.bak in a view of its own; the exit status tells
// what the copy could not take over (1 group, 2 list, 4 attributes), 100 a failure.
int CopyAsConverter(TempDrives& drives, const std::vector<gid_t>& groups) {
    return RunAs(kConverter, kConverterGroup, groups, [&] {
        platform::HostFileSystem view(
            std::map<char16_t, std::string>{{u'c', drives.DriveDir('c').string()}});
        try {
            const platform::AccessShortfall missing =
                view.OpenFile(u"c:\\song.txt")->CopyTo(u"c:\\song.bak")->AccessNotCopied();
            return (missing.group ? 1 : 0) | (missing.acl ? 2 : 0) | (missing.attributes ? 4 : 0);
        } catch (...) {
            return 100;
        }
    });
}

TEST(BackupAccess, TheCopyIsInTheOriginalsGroupOrReadableByItsOwnerAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "taking other users' identities needs root";
    struct Case {
        const char* what;
        std::vector<gid_t> converterGroups;
        mode_t original;
        gid_t group;  // the copy's
        mode_t mode;
        int missing;
        bool memberReads;
    };
    const Case cases[] = {
        {"a member of the file's group converts it", {kShared}, 0660, kShared, 0660, 0, true},
        {"a user outside the file's group converts it", {}, 0644, kConverterGroup, 0600, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives drives;
        OpenToEveryone(drives);
        drives.Write(u"c:\\song.txt", "text\r");
        const fs::path original = drives.Host(u"c:\\song.txt");
        const fs::path backup = drives.Host(u"c:\\song.bak");
        ASSERT_EQ(::chown(original.c_str(), kOwner, kShared), 0);
        ASSERT_EQ(::chmod(original.c_str(), c.original), 0);

        EXPECT_EQ(CopyAsConverter(drives, c.converterGroups), c.missing);
        const struct stat copy = StatOf(backup);
        EXPECT_EQ(copy.st_uid, kConverter);
        EXPECT_EQ(copy.st_gid, c.group);
        EXPECT_EQ(copy.st_mode & 07777, c.mode);
        // Neither is the converter's own group let in where the original did not let it in.
        EXPECT_FALSE(CanRead(backup, kStranger, kConverterGroup));
        EXPECT_EQ(CanRead(backup, kMember, kShared), c.memberReads);
    }
}

TEST(BackupAccess, TheCopyKeepsTheAccessControlListAndTheAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "trusted attributes and other users need root";
    TempDrives drives;
    OpenToEveryone(drives);
    drives.Write(u"c:\\song.txt", "text\r");
    const fs::path original = drives.Host(u"c:\\song.txt");
    const fs::path backup = drives.Host(u"c:\\song.bak");
    ASSERT_EQ(::chmod(original.c_str(), 0644), 0);
    // Everyone may read it but one user.
    const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                      {kUser, 0, kDenied},
                                      {kGroupObj, 4, kNoId},
                                      {kMask, 4, kNoId},
                                      {kOther, 4, kNoId}});
    if (::setxattr(original.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
    }
    ASSERT_EQ(::setxattr(original.c_str(), "user.origin", "PC-VAN", 6, 0), 0);
    ASSERT_EQ(::setxattr(original.c_str(), "trusted.batch", "7", 1, 0), 0);
    ASSERT_FALSE(CanRead(original, kDenied, kDenied));

    const auto copy = drives.Fs().OpenFile(u"c:\\song.txt")->CopyTo(u"c:\\song.bak");
    EXPECT_FALSE(copy->AccessNotCopied().Any());
    EXPECT_EQ(Attribute(backup, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(backup, "user.origin"), "PC-VAN");
    EXPECT_EQ(Attribute(backup, "trusted.batch"), "7");
    EXPECT_EQ(StatOf(backup).st_mode & 07777, 0644u);
    EXPECT_FALSE(CanRead(backup, kDenied, kDenied));
    EXPECT_TRUE(CanRead(backup, kStranger, kConverterGroup));
}

}  // namespace
