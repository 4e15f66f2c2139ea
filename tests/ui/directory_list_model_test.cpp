// SPDX-License-Identifier: MIT
// What the directory list shows for an open directory on temporary drives: the way down from the
// root as open folders, the subdirectories as closed ones, the highlight, and a failed opening
// that leaves everything as it was.
#include "ui/forms/directory_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace {

using forms::DirectoryEntry;
using forms::DirectoryListModel;
using testing_support::TempDrives;
using testing_support::Utf8;

// One line per entry: indent, "+" for an open folder or "-" for a closed one, name, path.
std::vector<std::string> Shown(const DirectoryListModel& model) {
    // Each entry becomes one string, so a list can be compared in a single check and a mismatch
    // prints readably. The open folder c:\work at indent 1, for example, gives "1 + work c:\work".
    std::vector<std::string> lines;
    for (const DirectoryEntry& e : model.Entries()) {
        lines.push_back(std::to_string(e.indent) + (e.open ? " + " : " - ") + Utf8(e.name) + " " +
                        Utf8(e.path));
    }
    return lines;
}

// Each test gets its own drives and model. The model is constructed from the drives' file system,
// so the drives must stay declared before it.
class DirectoryListModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The names are picked to tell sorting rules apart. By character code Zeta would come
        // before alpha and old, but with case ignored it comes last. The file a.log would head the
        // subdirectories if plain files were listed.
        drives.MakeDir(u"c:\\work\\logs\\old");
        drives.MakeDir(u"c:\\work\\logs\\Zeta");
        drives.MakeDir(u"c:\\work\\logs\\alpha");
        drives.Write(u"c:\\work\\logs\\a.log", "not a directory");
        drives.MakeDir(u"c:\\tmp");
        drives.MakeDir(u"d:\\out");
    }
    TempDrives drives;
    DirectoryListModel model{drives.Fs()};
};

TEST_F(DirectoryListModelTest, ShowsTheWayDownOpenAndTheSubdirectoriesClosed) {
    // SetPath returns whether the open directory changed. It did here, since the model was not on
    // this directory before.
    EXPECT_TRUE(model.SetPath(u"c:\\work\\logs"));
    EXPECT_EQ(Utf8(model.Path()), "c:\\work\\logs");
    const std::vector<std::string> expected = {
        "0 + c:\\ c:\\",
        "1 + work c:\\work",
        "2 + logs c:\\work\\logs",
        "3 - alpha c:\\work\\logs\\alpha",
        "3 - old c:\\work\\logs\\old",
        "3 - Zeta c:\\work\\logs\\Zeta",
    };
    EXPECT_EQ(Shown(model), expected) << "sorted ignoring case, plain files left out";
    // Entry 0 is the root, 1 is work and 2 is logs, so the open directory is the last of the open
    // folders. The highlight starts on it, and its subdirectories follow one indent deeper.
    EXPECT_EQ(model.OpenIndex(), 2u);
    EXPECT_EQ(model.Highlight(), 2u);
    EXPECT_EQ(Utf8(model.HighlightedPath()), "c:\\work\\logs");
}

TEST_F(DirectoryListModelTest, ARootIsItsOwnOpenEntryWithItsBackslash) {
    // The root keeps its backslash in both name and path, while deeper directories end without
    // one. There is a single open entry, and the subdirectories start at indent 1.
    model.SetPath(u"c:\\");
    const std::vector<std::string> expected = {"0 + c:\\ c:\\", "1 - tmp c:\\tmp",
                                               "1 - work c:\\work"};
    EXPECT_EQ(Shown(model), expected);
    EXPECT_EQ(Utf8(model.HighlightedPath()), "c:\\");
}

TEST_F(DirectoryListModelTest, PathsAreWrittenOneWay) {
    struct Case {
        const char* name;
        std::u16string given;
        std::string open;
    };
    // In the dot case "." is dropped and ".." takes "old" away again, which leaves c:\work\logs.
    // At the root ".." has nothing to remove, so c:\..\work is c:\work.
    const Case cases[] = {
        {"trailing backslash", u"c:\\work\\logs\\", "c:\\work\\logs"},
        {"doubled backslash", u"c:\\work\\\\logs", "c:\\work\\logs"},
        {"dot and dot-dot", u"c:\\work\\.\\logs\\old\\..", "c:\\work\\logs"},
        {"dot-dot at the root", u"c:\\..\\work", "c:\\work"},
        {"drive letter in capitals", u"C:\\work", "c:\\work"},
        {"drive alone: its current directory", u"d:", "d:\\out"},
    };
    // This has to be set before the loop, because the last case gives only "d:" and expects that
    // drive's current directory.
    drives.Fs().SetCurrentDirectory(u"d:\\out");
    for (const Case& c : cases) {
        model.SetPath(c.given);
        EXPECT_EQ(Utf8(model.Path()), c.open) << c.name;
        // The first three characters of the expected path are its drive root, "c:\" or "d:\",
        // which must be the top entry.
        EXPECT_EQ(Utf8(model.Entries().front().path), c.open.substr(0, 3)) << c.name;
    }
}

TEST_F(DirectoryListModelTest, AFailedOpeningLeavesTheListAsItWas) {
    model.SetPath(u"c:\\work\\logs");
    // Entry 4 is "old", away from the open directory at 2. A failed opening that reset the
    // highlight would therefore be noticed.
    model.SetHighlight(4);
    const std::vector<std::string> before = Shown(model);
    struct Case {
        const char* name;
        std::u16string path;
        platform::ErrorNumber number;
    };
    const Case cases[] = {
        {"drive not ready", u"z:", platform::ErrorNumber::DiskNotReady},
        {"directory missing", u"c:\\work\\none", platform::ErrorNumber::PathNotFound},
        {"a plain file", u"c:\\work\\logs\\a.log", platform::ErrorNumber::PathNotFound},
        {"no drive letter", u"work\\logs", platform::ErrorNumber::PathNotFound},
        {"drive-relative", u"c:work", platform::ErrorNumber::PathNotFound},
    };
    for (const Case& c : cases) {
        try {
            model.SetPath(c.path);
            // Reached only if SetPath did not throw. The checks after the catch run in either
            // case, and they compare with the state taken before the first failure, so the
            // failures may not add up to a change either.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const platform::PlatformError& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
        }
        EXPECT_EQ(Shown(model), before) << c.name;
        EXPECT_EQ(model.Highlight(), 4u) << c.name;
    }
    EXPECT_EQ(Utf8(drives.Fs().CurrentDirectory(u"c:")), "c:\\")
        << "the model never moves the view's current directory";
}

TEST_F(DirectoryListModelTest, TheHighlightMovesAloneAndReturnsOnOpening) {
    model.SetPath(u"c:\\work\\logs");
    // Moving the highlight does not open anything: the six entries stay, with alpha at 3 and Zeta
    // at 5. That is why 99 is held at 5 below.
    model.SetHighlight(3);
    EXPECT_EQ(Utf8(model.HighlightedPath()), "c:\\work\\logs\\alpha");
    model.SetHighlight(99);
    EXPECT_EQ(model.Highlight(), 5u) << "past the end lands on the last entry";
    model.SetHighlight(0);
    EXPECT_EQ(Utf8(model.HighlightedPath()), "c:\\");

    // Although nothing changes and the result is false, the highlight still goes back from 0 to
    // the open directory at 2.
    EXPECT_FALSE(model.SetPath(u"c:\\work\\logs\\")) << "the same directory is no change";
    EXPECT_EQ(model.Highlight(), 2u);
    EXPECT_TRUE(model.SetPath(u"c:\\work\\logs\\alpha"));
    EXPECT_EQ(model.Highlight(), 3u) << "the open directory, now one deeper";
    EXPECT_EQ(model.Entries().size(), 4u) << "alpha has no subdirectories";
}

}  // namespace
