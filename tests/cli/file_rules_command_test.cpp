// SPDX-License-Identifier: MIT
// devezar-batch and the rules that decide whether a file is worked on: binary files passed over,
// backups of one run never replaced by the same run, a dry run that foretells exactly what the
// run then does, and a second run over the same tree that finds nothing to do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "support/binary_files.h"
#include "support/header_logs.h"
#include "support/write_lock.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using cli_testing::LinesOf;
using cli_testing::Outcome;
using cli_testing::RunBatch;
using cli_testing::TempTree;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing_support::kGzipStream;
using testing_support::kOle2Document;
using testing_support::kPngImage;

class FileRulesCommandTest : public ::testing::Test {
  protected:
    Outcome Run(const std::vector<std::string>& args) { return RunBatch(args, tree_.Root()); }
    std::string At(const std::string& name) const { return (tree_.Root() / name).string(); }

    TempTree tree_;
};

const std::string kNotText = "a NUL byte in the content: no text; --force takes it";

// The README's first example over an archive that holds binary files beside text: they are
// ignored (not a failure, hidden by -q) and keep every byte; --force takes them as text.
TEST_F(FileRulesCommandTest, BinaryFilesAreIgnoredAndKeepEveryByte) {
    tree_.Write("archive/wp.doc", kOle2Document);
    tree_.Write("archive/pic.txt", kPngImage);
    tree_.Write("archive/sub/old.txt", kGzipStream);
    tree_.Write("archive/sub/text.txt", "esc \x1b[0m\x0c\rpadded\r\n\x1a\0\0"s);
    const std::vector<std::string> args = {"crlf", "-r", "--no-backup", "archive"};

    Outcome run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(LinesOf(run.out, "ignored"), SizeIs(3)) << run.out;
    EXPECT_THAT(LinesOf(run.out, "ignored"),
                testing::Contains("ignored\t" + At("archive/wp.doc") + "\t" + kNotText));
    EXPECT_THAT(LinesOf(run.out, "changed"),
                ElementsAre("changed\t" + At("archive/sub/text.txt") + "\t1"));
    EXPECT_EQ(tree_.Read("archive/wp.doc"), kOle2Document);
    EXPECT_EQ(tree_.Read("archive/pic.txt"), kPngImage);
    EXPECT_EQ(tree_.Read("archive/sub/old.txt"), kGzipStream);
    EXPECT_EQ(tree_.Read("archive/sub/text.txt"), "esc \x1b[0m\x0c\r\npadded\r\n\x1a\0\0"s);
    EXPECT_NE(run.out.find(", ignored 3, "), std::string::npos) << run.out;

    run = Run({"crlf", "-r", "-q", "--no-backup", "archive"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");

    // The PNG's signature holds an LF alone too: --lf ends a line there.
    run = Run({"crlf", "--force", "--lf", "--no-backup", "archive"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(LinesOf(run.out, "changed"), SizeIs(2)) << run.out;
    EXPECT_EQ(tree_.Read("archive/pic.txt"), "\x89PNG\r\n\x1A\r\n\0\0\0\r\nIHDR\0\0\0\x10\r\n"s);
}

// The dry run takes the run's rules: backup names that the run itself collides on, device names
// and names the view refuses, binary and converted files, a file this process may not write (the
// dry run opens it only to read) are foretold as the run then reports them, and the dry run
// leaves the tree as it was.
TEST_F(FileRulesCommandTest, TheDryRunForetellsEveryStatusOfTheRun) {
    tree_.Write("t/n.1.txt", "one\r");
    tree_.Write("t/n.2.txt", "two\r");
    tree_.Write("t/x.doc", "doc\r");
    tree_.Write("t/x.txt", "txt\r");
    tree_.Write("t/aux.txt", "aux\r");
    tree_.Write("t/con.txt", "con\r");
    tree_.Write("t/a|b.txt", "bar\r");
    tree_.Write("t/bin.txt", kPngImage);
    tree_.Write("t/done.txt", "done\r\n");
    tree_.Write("t/w/song.wrd", "@LOCATE(1,2)\r");
    tree_.Write("t/w/song.txt", "song\r");
    tree_.Write("t/locked.txt", "locked\r");
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"crlf", "-r"},
          std::vector<std::string>{"crlf", "-r", "--overwrite-backup"},
          std::vector<std::string>{"wrd", "-r", "--pattern", "*.wrd;*.txt"}}) {
        TempTree scratch;
        fs::copy(tree_.Root() / "t", scratch.Root() / "t", fs::copy_options::recursive);
        const std::string locked = (scratch.Root() / "t/locked.txt").string();
        const bool writeLocked = testing_support::LockAgainstWriting(locked);
        const std::vector<std::string> before = scratch.Snapshot();
        std::vector<std::string> dryArgs = mode;
        dryArgs.insert(dryArgs.end(), {"--dry-run", "t"});
        std::vector<std::string> args = mode;
        args.push_back("t");
        const Outcome dry = RunBatch(dryArgs, scratch.Root());
        EXPECT_EQ(scratch.Snapshot(), before) << mode[0];
        const Outcome run = RunBatch(args, scratch.Root());
        testing_support::ReleaseWriteLock(locked);
        EXPECT_EQ(run.out, dry.out) << mode[0];
        EXPECT_EQ(run.status, dry.status) << mode[0];
        if (mode.size() == 2) {
            // n.2.txt and one of x.doc / x.txt meet a backup of this run; three names give no
            // backup name the view can make; locked.txt needs a change it may not have.
            EXPECT_THAT(LinesOf(run.out, "failed"), SizeIs(writeLocked ? 6 : 5)) << run.out;
            EXPECT_THAT(LinesOf(run.out, "ignored"), SizeIs(1)) << run.out;
            EXPECT_EQ(scratch.Read("t/n.bak"), "one\r");
        } else if (mode[0] == "wrd") {
            // The WRD fix finds nothing to change in locked.txt: unchanged, written or not.
            EXPECT_THAT(run.out, ContainsRegex("unchanged\t[^\n]*/t/locked\\.txt\t0\n"));
        }
    }
}

// A file that needs no change is found so before anything is asked: it gets no backup, and the
// same command run again finds nothing to do and leaves the tree as it was.
TEST_F(FileRulesCommandTest, TheSameCommandRunTwiceIsClean) {
    tree_.Write("d/y.txt", "done\r\n");
    tree_.Write("d/z.txt", "to do\r");
    Outcome run = Run({"crlf", "d"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(tree_.Exists("d/y.bak"));
    EXPECT_EQ(tree_.Read("d/z.bak"), "to do\r");
    const std::vector<std::string> after = tree_.Snapshot();

    run = Run({"crlf", "d"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(LinesOf(run.out, "unchanged"), SizeIs(2)) << run.out;
    EXPECT_EQ(tree_.Snapshot(), after);
}

// Every failure of a file gets its line, and the dry run foretells each: a log whose three blocks
// are named as no file can be.
TEST_F(FileRulesCommandTest, EveryFailureOfALogIsListed) {
    const std::string log = testing_support::LogOfBlocksNaming({"CON.LZH", "NUL.LZH", "A\"B.LZH"});
    tree_.Write("logs/talk.log", log);
    fs::create_directories(tree_.Root() / "out");
    const Outcome dry = Run({"headers", "--dry-run", "-o", "out", "logs"});
    const Outcome run = Run({"headers", "-o", "out", "logs"});
    EXPECT_EQ(run.out, dry.out);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(LinesOf(run.out, "failed"), SizeIs(3)) << run.out;
    EXPECT_THAT(LinesOf(run.out, "created"), IsEmpty());
}

}  // namespace
