// SPDX-License-Identifier: MIT
// What a walk passes over and what it cannot use: hidden entries, --exclude globs, paths too long
// for the host, empty and special paths on the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/file_tree.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::LinesOf;
using cli_testing::Outcome;
using testing::ElementsAre;

class WalkRulesTest : public cli_testing::TreeTest {
  protected:
    // Gives the paths of the changed lines relative to the root, in the order of the report. It
    // relies on full paths below At("") and on tabs in names being escaped, so that the second tab
    // ends the path.
    std::vector<std::string> Changed(const Outcome& run) const {
        std::vector<std::string> names;
        for (const std::string& line : LinesOf(run.out, "changed")) {
            const std::size_t tab = line.find('\t');
            // With "/r/" as At(""), the line "changed", tab, "/r/t/a.txt", tab, "1" has its tabs
            // at 7 and 18. The name starts at 7 + 1 + 3 = 11 and is 18 - 7 - 1 - 3 = 7 long:
            // "t/a.txt".
            names.push_back(line.substr(tab + 1 + At("").size(),
                                        line.find('\t', tab + 1) - tab - 1 - At("").size()));
        }
        return names;
    }
};

TEST_F(WalkRulesTest, HiddenEntriesArePassedOverOnceAndExcludedOnesSilently) {
    struct Case {
        const char* description;
        std::vector<std::string> args;
        // The order counts: the files of a directory come before those of its subdirectories, so
        // t/a.txt stands ahead of t/.git/x.txt.
        std::vector<std::string> changed;
        // Holds bare names; the loop below wraps them into full report lines. An excluded entry
        // appears in neither list, even when it is hidden as well.
        std::vector<std::string> ignored;
    };
    const std::vector<Case> cases = {
        {"a hidden directory and a hidden file each get one line, nothing of what they hold",
         {"crlf", "-r", "t"},
         {"t/a.txt", "t/keep/b.txt", "t/old/c.txt"},
         {"t/.git", "t/.hidden.txt"}},
        {"without -r a hidden directory would not be walked: no line",
         {"crlf", "t"},
         {"t/a.txt"},
         {"t/.hidden.txt"}},
        {"--hidden walks them as any other",
         {"crlf", "-r", "--hidden", "t"},
         {"t/.hidden.txt", "t/a.txt", "t/.git/x.txt", "t/keep/b.txt", "t/old/c.txt"},
         {}},
        {"a glob without / leaves out each name it matches, in any directory, case ignored",
         {"crlf", "-r", "--exclude", "C.TXT", "--exclude=.git", "t"},
         {"t/a.txt", "t/keep/b.txt"},
         {"t/.hidden.txt"}},
        {"a glob with / matches the path below PATH, name by name: a directory so excluded is "
         "not walked",
         {"crlf", "-r", "--exclude", "old", "--exclude", "keep/*.txt", "t"},
         {"t/a.txt"},
         {"t/.git", "t/.hidden.txt"}},
        {"a hidden path named on the command line is taken",
         {"crlf", "t/.hidden.txt"},
         {"t/.hidden.txt"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case needs a fresh tree, as the one before has converted files and left backups
        // beside them.
        fs::remove_all(tree_.Root() / "t");
        for (const char* name :
             {"t/a.txt", "t/.hidden.txt", "t/.git/x.txt", "t/keep/b.txt", "t/old/c.txt"}) {
            tree_.Write(name, "x\r");
        }
        const Outcome run = Run(c.args);
        EXPECT_EQ(Changed(run), c.changed) << run.out;
        std::vector<std::string> ignored;
        for (const std::string& name : c.ignored)
            ignored.push_back("ignored\t" + At(name) + "\thidden; --hidden walks it");
        EXPECT_EQ(LinesOf(run.out, "ignored"), ignored) << run.out;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(ExcludeGlob, MatchesANameOrThePathNameByName) {
    const struct {
        const char* glob;
        const char* relative;
        bool excluded;
    } cases[] = {
        {"*.bak", "a.bak", true},
        {"*.bak", "sub/a.BAK", true},
        {"*.bak", "a.txt", false},
        {"sub", "sub", true},
        {"sub/*.txt", "sub/a.txt", true},
        {"sub/*.txt", "a.txt", false},
        {"sub/*.txt", "x/sub/a.txt", false},
        {"*/a.txt", "sub/a.txt", true},
        {"*", "sub/deeper", true},
        {"/sub/", "sub", true},
        {"s?b/a*", "sub/abc", true},
        {"sub/a*", "sub/x/abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::Excludes(c.glob, c.relative), c.excluded) << c.glob << " " << c.relative;
}

// What the walk cannot use is a failure with its reason, never left out; an empty PATH is no path.
TEST_F(WalkRulesTest, WhatTheWalkCannotUseFailsWithItsReason) {
    // Directories of 250-byte names, made one below the other by relative calls (the host
    // refuses whole paths this long), and a file whose path passes 4,096 bytes.
    const std::string name(250, 'n');
    const std::string file = std::string(240, 'f') + ".txt";
    const fs::path before = fs::current_path();
    ASSERT_EQ(::mkdir(At("d").c_str(), 0700), 0);
    ASSERT_EQ(::chdir(At("d").c_str()), 0);
    std::string deep = "d";
    int levels = 0;
    // Each level adds 251 bytes, and the loop stops at the first depth where the file's whole path
    // passes 4,096. If At("d") had 20 bytes, 15 levels would give 4,030 and the 16th 4,281. The
    // count in levels is needed to climb back out.
    for (; At(deep).size() + 1 + file.size() <= 4096; ++levels) {
        ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
        ASSERT_EQ(::chdir(name.c_str()), 0);
        deep += "/" + name;
    }
    testing_support::WriteHostFile(file, "x\r");
    const std::string tooLong = deep + "/" + file;
    const Outcome run = Run({"crlf", "-r", "d"});
    EXPECT_EQ(run.status, 1);
    // The file must show up as failed under its full path, though the host will not open that
    // path.
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre("failed\t" + At(tooLong) + "\tFile name too long"));

    // Taken down again by relative calls, for the same reason.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    // Goes from the deepest level upwards, since rmdir removes empty directories alone.
    for (; levels > 0; --levels) {
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(name.c_str()), 0);
    }
    // The working directory belongs to the whole process, so later tests would otherwise start
    // from inside this tree.
    fs::current_path(before);

    const Outcome empty = Run({"crlf", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.substr(0, empty.err.find('\n')),
              "devezar-batch: an empty PATH names no file");
}

TEST_F(WalkRulesTest, ASpecialFileNamedOnTheCommandLineIsNoRegularFile) {
    // A plain open of a FIFO for reading waits until a writer comes, so a run that opened it
    // before looking at its type could hang here.
    ASSERT_EQ(::mkfifo(At("fifo.txt").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = At("s.txt");
    // The strict comparison leaves room for the terminator. The copy below writes none, and the
    // zeroed address provides it.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const Outcome run = Run({"crlf", "fifo.txt", "s.txt", "/dev/null"});
    ::close(sock);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre("failed\t" + At("fifo.txt") + "\tnot a regular file",
                            "failed\t" + At("s.txt") + "\tnot a regular file",
                            "failed\t/dev/null\tnot a regular file"));
}

}  // namespace
