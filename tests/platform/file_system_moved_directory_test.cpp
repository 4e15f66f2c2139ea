// SPDX-License-Identifier: MIT
// The host view keeps the directory a path was resolved to; these cases change that directory or
// one above it between two calls and check that the second call goes where a fresh walk of the
// names goes (or fails as it would), never into the directory that was moved away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/error_of.h"
#include "support/host_files.h"
#include "support/temp_drives.h"

namespace {

using platform::ErrorNumber;
using testing_support::ErrorOf;
using testing_support::TempDrives;
namespace fs = std::filesystem;

// Every case starts from c:\Work\Out holding "old.txt", used once through c:\work\out\ so that
// the view keeps it; the old directories are then moved to "moved", outside every drive.
struct Change {
    const char* name;
    std::function<void(TempDrives&)> apply;
    // Where c:\work\out\new.txt lands, below the drive's directory; none when the call fails.
    std::optional<std::string> landsAt;
    ErrorNumber error = ErrorNumber::Unexpected;
};

void PrintTo(const Change& change, std::ostream* os) {
    *os << change.name;
}

void MoveAway(TempDrives& drives, const char* what) {
    fs::rename(drives.DriveDir('c') / what, drives.Root() / "moved");
}

const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        {"OutputDirectoryReplacedByANewOne",
         [](TempDrives& d) {
             MoveAway(d, "Work/Out");
             d.MakeDir(u"c:\\Work\\Out");
         },
         "Work/Out/new.txt"},
        {"OutputDirectoryReplacedByOneOfOtherLetters",
         [](TempDrives& d) {
             MoveAway(d, "Work/Out");
             d.MakeDir(u"c:\\Work\\OUT");
         },
         "Work/OUT/new.txt"},
        {"OutputDirectoryReplacedByALinkToAnotherOnTheDrive",
         [](TempDrives& d) {
             MoveAway(d, "Work/Out");
             d.MakeDir(u"c:\\Elsewhere");
             fs::create_directory_symlink("../Elsewhere", d.Host(u"c:\\Work\\Out"));
         },
         "Elsewhere/new.txt"},
        {"OutputDirectoryRemoved", [](TempDrives& d) { MoveAway(d, "Work/Out"); }, std::nullopt,
         ErrorNumber::PathNotFound},
        {"OutputDirectoryReplacedByAFile",
         [](TempDrives& d) {
             MoveAway(d, "Work/Out");
             d.Write(u"c:\\Work\\Out", "a file");
         },
         std::nullopt, ErrorNumber::PathNotFound},
        {"DirectoryAboveReplacedWithAnOutputDirectoryOfItsOwn",
         [](TempDrives& d) {
             MoveAway(d, "Work");
             d.MakeDir(u"c:\\Work\\Out");
         },
         "Work/Out/new.txt"},
        {"DirectoryAboveRemoved", [](TempDrives& d) { MoveAway(d, "Work"); }, std::nullopt,
         ErrorNumber::PathNotFound},
    };
    return changes;
}

class MovedDirectory : public testing::TestWithParam<Change> {};

TEST_P(MovedDirectory, CreateGoesWhereAFreshWalkGoes) {
    const Change& change = GetParam();
    TempDrives drives;
    drives.Write(u"c:\\Work\\Out\\old.txt", "old");
    ASSERT_TRUE(drives.Fs().IsPlainFile(u"c:\\work\\out\\old.txt"));
    drives.Fs().CreateOrEmpty(u"c:\\work\\out\\first.txt")->Finish();

    change.apply(drives);
    const auto create = [&] {
        auto out = drives.Fs().CreateOrEmpty(u"c:\\work\\out\\new.txt");
        out->Write("new", 3);
        out->Finish();
    };
    if (change.landsAt) {
        create();
        EXPECT_EQ(testing_support::ReadHostFile(drives.DriveDir('c') / *change.landsAt), "new");
        EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\work\\out\\old.txt"));
    } else {
        EXPECT_EQ(ErrorOf(create), change.error);
        EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\work\\out\\first.txt"));
    }
    EXPECT_FALSE(fs::exists(drives.Root() / "moved" / "new.txt"));
    EXPECT_FALSE(fs::exists(drives.Root() / "moved" / "Out" / "new.txt"));
}

TEST_P(MovedDirectory, RenameNeverActsInTheDirectoryMovedAway) {
    const Change& change = GetParam();
    TempDrives drives;
    drives.Write(u"c:\\Work\\Out\\old.txt", "old");
    drives.Fs().RenameFile(u"c:\\work\\out\\old.txt", u"c:\\work\\out\\kept.txt");

    change.apply(drives);
    // The name is in the directory that was moved away only.
    EXPECT_TRUE(ErrorOf([&] {
                    drives.Fs().RenameFile(u"c:\\work\\out\\kept.txt", u"c:\\work\\out\\b");
                }).has_value());
    const fs::path moved = fs::exists(drives.Root() / "moved" / "kept.txt")
                               ? drives.Root() / "moved"
                               : drives.Root() / "moved" / "Out";
    EXPECT_EQ(testing_support::ReadHostFile(moved / "kept.txt"), "old");
    EXPECT_FALSE(fs::exists(moved / "b"));
}

INSTANTIATE_TEST_SUITE_P(HostFileSystem, MovedDirectory, testing::ValuesIn(Changes()),
                         [](const testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
