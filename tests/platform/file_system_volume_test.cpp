// SPDX-License-Identifier: MIT
// The host view on a volume that fills up or is read-only: a small tmpfs mounted by the test,
// which needs root; elsewhere the tests are skipped with a message.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/by_name_file_system.h"
#include "support/error_of.h"
#include "support/host_files.h"
#include "support/temp_drives.h"

namespace {

using platform::ErrorNumber;
using testing_support::FailureOf;
namespace fs = std::filesystem;

// Mounts a tiny tmpfs as drive v: beside an ordinary temporary drive c:, then checks what the host
// view reports once that volume is full or has been remounted read-only. The fixture mounts before
// it builds the view and drops the view before it unmounts. Tests prepare and inspect the volume
// through its host path but make the changes under test through drive paths, so the view's answers
// are checked against what the host really holds.
constexpr std::size_t kVolumeBytes = 64 * 1024;

// Drive c: is an ordinary temporary drive, v: a 64 KiB tmpfs.
class SmallVolume : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here returns from SetUp and the test body is not run, but TearDown still is, so
        // it must cope with a missing view and mount.
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        mountPoint_ = drives_.Root() / "volume";
        fs::create_directory(mountPoint_);
        const std::string options = "size=" + std::to_string(kVolumeBytes) + ",mode=0755";
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        // Set only once the mount has succeeded; after a skip, TearDown must not try to unmount a
        // plain directory.
        mounted_ = true;
        view_.emplace(std::map<char16_t, std::string>{{u'c', drives_.DriveDir('c').string()},
                                                      {u'v', mountPoint_.string()}});
    }

    void TearDown() override {
        view_.reset();
        // The lazy unmount detaches the volume at once even if a file on it is still open, as
        // after a test that stopped early.
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }

    void MakeReadOnly() {
        // The ASSERT returns from this helper only, so a caller carries on after a failed remount.
        ASSERT_EQ(::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                  0)
            << std::strerror(errno);
    }

    // The iterator gives no fixed order and the names are not sorted, so compare the result only
    // with lists of at most one name.
    std::vector<std::string> VolumeEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mountPoint_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    platform::HostFileSystem& View() { return *view_; }

    testing_support::TempDrives drives_;
    fs::path mountPoint_;
    bool mounted_ = false;
    std::optional<platform::HostFileSystem> view_;
};

// 4 * 65536 = 262144 bytes, which can never fit on the volume.
const std::string kLarge(4 * kVolumeBytes, 'x');

TEST_F(SmallVolume, WritingPastTheEndOfSpaceIsDiskFull) {
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "OpenRewrite" : "CreateOrEmpty");
        if (rewrite) testing_support::WriteHostFile(mountPoint_ / "song.txt", "old");
        auto out = rewrite ? testing_support::OpenRewrite(View(), u"v:\\song.txt")
                           : View().CreateOrEmpty(u"v:\\new.txt");
        const auto error = FailureOf([&] {
            // These are 64 blocks of 4096 bytes, while the volume has room for 16 at most, so one
            // of the writes has to fail.
            for (std::size_t done = 0; done < kLarge.size(); done += 4096) {
                out->Write(kLarge.data() + done, 4096);
            }
        });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number(), ErrorNumber::DiskFull);
        // Space freed meanwhile must not make the incomplete file look complete.
        for (const auto& entry : fs::directory_iterator(mountPoint_)) {
            if (entry.path().filename() != (rewrite ? "song.txt" : "new.txt")) fs::remove(entry);
        }
        ::truncate((mountPoint_ / (rewrite ? "song.txt" : "new.txt")).c_str(), 0);
        // There is room for four bytes again, yet the writer must keep its first failure: both
        // this write and Finish still report DiskFull.
        const auto later = FailureOf([&] { out->Write("more", 4); });
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->number(), ErrorNumber::DiskFull);
        const auto finish = FailureOf([&] { out->Finish(); });
        ASSERT_TRUE(finish.has_value());
        EXPECT_EQ(finish->number(), ErrorNumber::DiskFull);
        // The writer goes before the files do, because tmpfs gives back the space of a removed
        // file only when its last descriptor is closed, and the second round needs the volume
        // empty.
        out.reset();
        for (const auto& entry : fs::directory_iterator(mountPoint_)) fs::remove(entry.path());
    }
}

TEST_F(SmallVolume, CopyThatDoesNotFitLeavesNothingBehind) {
    drives_.Write(u"c:\\big.txt", kLarge);
    drives_.Write(u"c:\\small.txt", "fits");
    const auto error =
        FailureOf([&] { testing_support::CopyFile(View(), u"c:\\big.txt", u"v:\\big.bak"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::DiskFull);
    // The message names the target, where space ran out, and not the source.
    EXPECT_EQ(error->description(), u"ディスクの空き容量が不足しています。\nv:\\big.bak");
    EXPECT_EQ(VolumeEntries(), std::vector<std::string>{});
    EXPECT_EQ(drives_.Read(u"c:\\big.txt"), kLarge);

    // The space is free again: a copy that fits succeeds.
    testing_support::CopyFile(View(), u"c:\\small.txt", u"v:\\small.bak");
    EXPECT_EQ(VolumeEntries(), std::vector<std::string>{"small.bak"});
}

TEST_F(SmallVolume, ReadOnlyVolumeRefusesEveryChangeAndSaysWhy) {
    testing_support::WriteHostFile(mountPoint_ / "song.txt", "keep");
    drives_.Write(u"c:\\a.txt", "a");
    MakeReadOnly();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"CreateOrEmpty", [&] { View().CreateOrEmpty(u"v:\\new.txt"); }},
        {"OpenRewrite", [&] { testing_support::OpenRewrite(View(), u"v:\\song.txt"); }},
        {"CopyFile", [&] { testing_support::CopyFile(View(), u"c:\\a.txt", u"v:\\a.bak"); }},
        {"RenameFile", [&] { View().RenameFile(u"v:\\song.txt", u"v:\\x.txt"); }},
        {"DeleteFile", [&] { View().DeleteFile(u"v:\\song.txt"); }},
    };
    for (const auto& [name, change] : changes) {
        const auto error = FailureOf(change);
        ASSERT_TRUE(error.has_value()) << name;
        EXPECT_EQ(error->number(), ErrorNumber::PermissionDenied) << name;
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the path differs from case to case.
        EXPECT_EQ(error->description().rfind(u"ディスクが書き込み禁止になっています。\nv:\\", 0),
                  0u)
            << name;
    }
    EXPECT_EQ(VolumeEntries(), std::vector<std::string>{"song.txt"});
    auto input = testing_support::OpenRead(View(), u"v:\\SONG.TXT");
    char buffer[8];
    // Read fills the buffer before the string constructor copies from it, because arguments are
    // evaluated before the call.
    EXPECT_EQ(std::string(buffer, input->Read(buffer, sizeof buffer)), "keep");
}

}  // namespace
