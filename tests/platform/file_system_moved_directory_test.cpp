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
#include <tuple>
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

// Every case starts from c:\Work\Out holding "old.txt", used once so that the view keeps what it
// found; the old directories are then moved to "moved", outside every drive. Each case runs with
// the directories spelled in other letters than the host's (c:\work\out) and as the host spells
// them (c:\Work\Out), the spelling of every path a batch hands the view.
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

class MovedDirectory : public testing::TestWithParam<std::tuple<Change, bool>> {
  protected:
    const Change& change_ = std::get<0>(GetParam());
    // The directory part of every path of the case.
    const std::u16string dir_ = std::get<1>(GetParam()) ? u"c:\\Work\\Out\\" : u"c:\\work\\out\\";
};

TEST_P(MovedDirectory, CreateGoesWhereAFreshWalkGoes) {
    TempDrives drives;
    drives.Write(u"c:\\Work\\Out\\old.txt", "old");
    ASSERT_TRUE(drives.Fs().IsPlainFile(dir_ + u"old.txt"));
    drives.Fs().CreateOrEmpty(dir_ + u"first.txt")->Finish();

    change_.apply(drives);
    const auto create = [&] {
        auto out = drives.Fs().CreateOrEmpty(dir_ + u"new.txt");
        out->Write("new", 3);
        out->Finish();
    };
    if (change_.landsAt) {
        create();
        EXPECT_EQ(testing_support::ReadHostFile(drives.DriveDir('c') / *change_.landsAt), "new");
        EXPECT_FALSE(drives.Fs().IsPlainFile(dir_ + u"old.txt"));
    } else {
        EXPECT_EQ(ErrorOf(create), change_.error);
        EXPECT_FALSE(drives.Fs().IsPlainFile(dir_ + u"first.txt"));
    }
    EXPECT_FALSE(fs::exists(drives.Root() / "moved" / "new.txt"));
    EXPECT_FALSE(fs::exists(drives.Root() / "moved" / "Out" / "new.txt"));
}

TEST_P(MovedDirectory, RenameNeverActsInTheDirectoryMovedAway) {
    TempDrives drives;
    drives.Write(u"c:\\Work\\Out\\old.txt", "old");
    drives.Fs().RenameFile(dir_ + u"old.txt", dir_ + u"kept.txt");

    change_.apply(drives);
    // The name is in the directory that was moved away only.
    EXPECT_TRUE(
        ErrorOf([&] { drives.Fs().RenameFile(dir_ + u"kept.txt", dir_ + u"b"); }).has_value());
    const fs::path moved = fs::exists(drives.Root() / "moved" / "kept.txt")
                               ? drives.Root() / "moved"
                               : drives.Root() / "moved" / "Out";
    EXPECT_EQ(testing_support::ReadHostFile(moved / "kept.txt"), "old");
    EXPECT_FALSE(fs::exists(moved / "b"));
}

INSTANTIATE_TEST_SUITE_P(HostFileSystem, MovedDirectory,
                         testing::Combine(testing::ValuesIn(Changes()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Change, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_SpelledAsTheHost"
                                                             : "_SpelledOtherwise");
                         });

}  // namespace
