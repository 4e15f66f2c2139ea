// SPDX-License-Identifier: MIT
// devezar-batch over temporary trees: which files each command line takes, what it makes of them,
// what it reports, and its exit status.
#include "cli/batch_command.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_testing::LinesOf;
using cli_testing::Outcome;
using cli_testing::RunBatch;
using cli_testing::TempTree;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Shift_JIS names whose second bytes are a backslash: 表 (0x95 0x5C) and ソ (0x83 0x5C).
const std::string kHyou = "\x95\x5c";
const std::string kSo = "\x83\x5c";
// As the report shows them: the byte that is no UTF-8 as \xHH, the backslash doubled.
const std::string kHyouShown = "\\x95\\\\";
const std::string kSoShown = "\\x83\\\\";

class BatchCommandTest : public ::testing::Test {
  protected:
    Outcome Run(const std::vector<std::string>& args) { return RunBatch(args, tree_.Root()); }
    std::string At(const std::string& name) const { return (tree_.Root() / name).string(); }

    TempTree tree_;
};

// Which files a command line takes: the mode's pattern in the named directories, subdirectories
// only with -r, a named file whatever its name (a named link as what it points to), never anything
// through a link found in a walk, and each file once however it is reached.
TEST_F(BatchCommandTest, TakesTheFilesThePathsAndPatternsSelect) {
    struct Case {
        std::string description;
        std::vector<std::string> args;
        std::vector<std::string> taken;    // relative to the root, in the order of the output
        std::vector<std::string> ignored;  // the links passed over
    };
    const std::vector<Case> cases = {
        {"a directory without -r: its own files of the mode's pattern; a link to a file found "
         "there is passed over",
         {"crlf", "top"},
         {"top/a.txt", "top/b.DOC", "top/c.hed"},
         {"top/link.txt"}},
        {"-r: the subdirectories too, depth first; links to a directory and to a file are "
         "passed over, each with its line, and what lies behind them is not taken",
         {"crlf", "-r", "top"},
         {"top/a.txt", "top/b.DOC", "top/c.hed", "top/sub/d.txt", "top/sub/deeper/e.TXT"},
         {"top/elsewhere", "top/link.txt"}},
        {"a file reached twice, by two paths and by a named link, is taken once",
         {"crlf", "-r", "top/sub", "top/sub/d.txt", "top/sub/deeper", "top/link.txt"},
         {"top/sub/d.txt", "top/sub/deeper/e.TXT"},
         {}},
        {"--pattern replaces the mode's pattern, ignoring letter case",
         {"crlf", "-r", "--pattern", "*.WRD;*.Log", "top"},
         {"top/f.wrd", "top/sub/g.LOG"},
         {"top/elsewhere"}},
        {"a named file is taken whatever its name, a named link as its target",
         {"crlf", "top/f.wrd", "top/link.txt"},
         {"top/f.wrd", "top/link.txt"},
         {}},
        {"wrd takes *.wrd", {"wrd", "-r", "top"}, {"top/f.wrd"}, {"top/elsewhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        fs::remove_all(tree_.Root() / "top");
        for (const char* name :
             {"top/a.txt", "top/b.DOC", "top/c.hed", "top/f.wrd", "top/x.bin", "top/sub/d.txt",
              "top/sub/g.LOG", "top/sub/deeper/e.TXT", "outside/o.txt"}) {
            tree_.Write(name, "@LOCATE(1,2)\r");
        }
        fs::create_directory_symlink(tree_.Root() / "outside", tree_.Root() / "top" / "elsewhere");
        fs::create_symlink(tree_.Root() / "top/sub/d.txt", tree_.Root() / "top/link.txt");

        const Outcome run = Run(c.args);
        std::vector<std::string> expected;
        for (const std::string& name : c.taken) expected.push_back("changed\t" + At(name) + "\t1");
        EXPECT_EQ(LinesOf(run.out, "changed"), expected) << run.out;
        std::vector<std::string> ignored;
        for (const std::string& name : c.ignored) {
            ignored.push_back("ignored\t" + At(name) +
                              "\ta symbolic link in a walk is not followed");
        }
        EXPECT_EQ(LinesOf(run.out, "ignored"), ignored) << run.out;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(tree_.Read("outside/o.txt"), "@LOCATE(1,2)\r");
    }
}

// A file with LF line ends is passed over unless --lf, which ends its lines at each LF (and in a
// UTF-16 file at each LF unit); run twice, a command changes nothing more.
TEST_F(BatchCommandTest, ConvertsLineEndsAndKeepsOrDropsTheBackups) {
    tree_.Write("d/cr.txt", "a\rb\r");
    tree_.Write("d/crlf.txt", "a\r\nb\r\n");
    tree_.Write("d/lf.doc", "a\nb");
    tree_.Write("d/mixed.txt", "a\r\nb\nc");
    tree_.Write("d/u16.txt", std::string("\xFF\xFE"
                                         "a\0\n\0b\0\r\0\n\0",
                                         12));

    Outcome run = Run({"crlf", "d"});
    EXPECT_EQ(run.status, 0);
    const std::string passedOver = "\tLF line ends; --lf converts them\n";
    EXPECT_EQ(
        run.out,
        "changed\t" + At("d/cr.txt") + "\t2\n" +          //
            "unchanged\t" + At("d/crlf.txt") + "\t0\n" +  //
            "ignored\t" + At("d/lf.doc") + passedOver +   //
            "ignored\t" + At("d/mixed.txt") + passedOver + "ignored\t" + At("d/u16.txt") +
            passedOver +
            "total\t5 files\tchanged 1, unchanged 1, created 0, ignored 3, skipped 0, failed 0, "
            "interrupted 0\n");
    EXPECT_EQ(run.err, "") << "no progress line when the standard error is no terminal";
    EXPECT_EQ(tree_.Read("d/cr.txt"), "a\r\nb\r\n");
    EXPECT_EQ(tree_.Read("d/lf.doc"), "a\nb");
    EXPECT_EQ(tree_.Read("d/cr.bak"), "a\rb\r");
    EXPECT_FALSE(tree_.Exists("d/lf.bak"));

    const Outcome dry = Run({"crlf", "--lf", "--dry-run", "d"});
    run = Run({"crlf", "--lf", "--overwrite-backup", "d"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(LinesOf(run.out, "changed"),
              (std::vector<std::string>{"changed\t" + At("d/lf.doc") + "\t2",
                                        "changed\t" + At("d/mixed.txt") + "\t2",
                                        "changed\t" + At("d/u16.txt") + "\t1"}));
    EXPECT_EQ(LinesOf(dry.out, "changed"), LinesOf(run.out, "changed"));
    EXPECT_EQ(tree_.Read("d/lf.doc"), "a\r\nb\r\n");
    EXPECT_EQ(tree_.Read("d/mixed.txt"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(tree_.Read("d/u16.txt"), std::string("\xFF\xFE"
                                                   "a\0\r\0\n\0b\0\r\0\n\0",
                                                   14));
    EXPECT_EQ(tree_.Read("d/lf.bak"), "a\nb");
    const std::vector<std::string> converted = tree_.Snapshot();
    run = Run({"crlf", "--lf", "d"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(tree_.Snapshot(), converted) << "the second run is clean";

    tree_.Write("e/cr.txt", "a\r");
    run = Run({"crlf", "--no-backup", "e"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(tree_.Read("e/cr.txt"), "a\r\n");
    EXPECT_FALSE(tree_.Exists("e/cr.bak"));
}

TEST_F(BatchCommandTest, FixesWrdFilesAndLeavesThoseWithoutCommandsAsTheyWere) {
    tree_.Write("w/song.wrd", "@LOCATE(10,5)\r@locate(1,2) x @LOCATE(3,4)\r");
    tree_.Write("w/same.wrd", "@LOCATE(5;10)\r");
    const Outcome run = Run({"wrd", "w"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(LinesOf(run.out, "changed"), ElementsAre("changed\t" + At("w/song.wrd") + "\t3"));
    EXPECT_THAT(LinesOf(run.out, "unchanged"),
                ElementsAre("unchanged\t" + At("w/same.wrd") + "\t0"));
    EXPECT_EQ(tree_.Read("w/song.wrd"), "@LOCATE(5;10)\r\n@locate(2;1) x @LOCATE(4;3)\r\n");
    EXPECT_EQ(tree_.Read("w/same.wrd"), "@LOCATE(5;10)\r");
    EXPECT_FALSE(tree_.Exists("w/same.bak"));
}

TEST_F(BatchCommandTest, MakesHeaderFilesIntoTheOutputDirectory) {
    // 補足説明： and an end line, in code page 932.
    const std::string start = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46";
    const std::string end =
        "\x81\x7c\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x8a\x4a"
        "\x8e\x6e\x81\x7c";
    const std::string block = start + "\r\nGAME.LZH  912 bytes\r\n" + end + "\r\n";
    tree_.Write("logs/one.log", block + start + "\r\nno name\r\n" + end + "\r\n");
    tree_.Write("logs/two.LOG", block + "open " + start + "\r\n");
    tree_.Write("logs/none.log", "nothing\r\n");
    fs::create_directories(tree_.Root() / "out");

    const Outcome dry = Run({"headers", "--dry-run", "-o", "out", "logs"});
    EXPECT_TRUE(fs::is_empty(tree_.Root() / "out"));
    const Outcome run = Run({"headers", "-o", "out", "logs"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dry.out) << "the dry run names the header files the run makes";
    EXPECT_THAT(LinesOf(run.out, "created"),
                ElementsAre("created\t" + At("logs/one.log") + "\tGAME.doc",
                            "created\t" + At("logs/one.log") + "\t1.doc",
                            "created\t" + At("logs/two.LOG") + "\tGAME.1"));
    EXPECT_THAT(LinesOf(run.out, "unchanged"),
                ElementsAre("unchanged\t" + At("logs/none.log") + "\t0"));
    EXPECT_EQ(tree_.Read("out/GAME.doc"), "GAME.LZH  912 bytes\r\n");
    EXPECT_EQ(tree_.Read("out/1.doc"), "no name\r\n");
}

// The temporary file is always the run's own, and one run at a time makes header files in a
// directory: a hard link at the temporary name to a precious file keeps the file whole, and a run
// into a directory that another run holds is refused at once, writing nothing.
TEST_F(BatchCommandTest, HeaderFilesNeverWriteIntoWhatTheRunDidNotMake) {
    const std::string start = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46";  // 補足説明：
    const std::string end =
        "\x81\x7c\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x8a\x4a"
        "\x8e\x6e\x81\x7c";
    tree_.Write("logs/one.log", start + "\r\nGAME.LZH\r\n" + end + "\r\n");
    tree_.Write("precious.txt", "the user's own text");
    fs::create_directories(tree_.Root() / "out");
    fs::create_hard_link(tree_.Root() / "precious.txt", tree_.Root() / "out" / "wp_hed.tmp");

    const int held = ::open((tree_.Root() / "out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome refused = Run({"headers", "-o", "out", "logs"});
    ::close(held);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(LinesOf(refused.out, "failed").size(), 1U) << refused.out;
    EXPECT_FALSE(tree_.Exists("out/GAME.doc"));

    const Outcome run = Run({"headers", "-o", "out", "logs"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(tree_.Read("out/GAME.doc"), "GAME.LZH\r\n");
    EXPECT_EQ(tree_.Read("precious.txt"), "the user's own text");
    EXPECT_EQ(fs::hard_link_count(tree_.Root() / "precious.txt"), 1U);
}

// The host's bytes go through as they are: names in Shift_JIS (whose second bytes may be a
// backslash), and two names that differ only in letter case are two files. (Their backup names
// differ only in case too, and the view matches those ignoring case, so with backups kept the
// second would meet the overwrite question about the first one's backup, as two files of one
// name before the first dot do.)
TEST_F(BatchCommandTest, WorksOnNamesInAnyBytesAndCase) {
    tree_.Write("j/" + kHyou + ".txt", "hyou\r");
    tree_.Write("j/" + kSo + "/" + kSo + ".txt", "so\r");
    tree_.Write("j/Case.txt", "upper\r");
    tree_.Write("j/case.txt", "lower\r");

    const Outcome run = Run({"crlf", "-r", "--no-backup", "j"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(
        LinesOf(run.out, "changed"),
        UnorderedElementsAre("changed\t" + At("j/" + kHyouShown + ".txt") + "\t1",
                             "changed\t" + At("j/" + kSoShown + "/" + kSoShown + ".txt") + "\t1",
                             "changed\t" + At("j/Case.txt") + "\t1",
                             "changed\t" + At("j/case.txt") + "\t1"));
    EXPECT_EQ(tree_.Read("j/" + kHyou + ".txt"), "hyou\r\n");
    EXPECT_EQ(tree_.Read("j/" + kSo + "/" + kSo + ".txt"), "so\r\n");
    EXPECT_EQ(tree_.Read("j/Case.txt"), "upper\r\n");
    EXPECT_EQ(tree_.Read("j/case.txt"), "lower\r\n");
    EXPECT_FALSE(tree_.Exists("j/Case.bak") || tree_.Exists("j/case.bak"));
}

// ア (83 41) and ヂ (83 61) differ only in a trail byte that looks like a letter of another case:
// neither file's backup is the other's, whichever of them exists first.
TEST_F(BatchCommandTest, ShiftJisNamesThatDifferInATrailByteKeepTheirOwnBackups) {
    const std::string a = "\x83\x41";
    const std::string di = "\x83\x61";
    tree_.Write("s1/" + a + ".txt", "a\r");
    tree_.Write("s1/" + di + ".bak", "the backup of another file");
    tree_.Write("s2/" + a + ".txt", "a\r");
    tree_.Write("s2/" + di + ".txt", "di\r");

    const Outcome run = Run({"crlf", "s1", "s2"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(LinesOf(run.out, "changed").size(), 3U) << run.out;
    EXPECT_EQ(tree_.Read("s1/" + di + ".bak"), "the backup of another file");
    EXPECT_EQ(tree_.Read("s1/" + a + ".bak"), "a\r");
    EXPECT_EQ(tree_.Read("s2/" + a + ".bak"), "a\r");
    EXPECT_EQ(tree_.Read("s2/" + di + ".bak"), "di\r");
    EXPECT_EQ(tree_.Read("s2/" + di + ".txt"), "di\r\n");
}

TEST_F(BatchCommandTest, DryRunLeavesEveryByteAndDateAndForetellsTheRun) {
    tree_.Write("t/cr.txt", "a\rb\rc");
    tree_.Write("t/crlf.txt", "a\r\n");
    tree_.Write("t/taken.txt", "x\r");
    tree_.Write("t/taken.bak", "older backup");
    tree_.Write("t/sub/song.wrd", "@LOCATE(1,2)@LOCATE(3,4)\r");
    tree_.Write("t/sub/" + kHyou + ".wrd", "@LOCATE(5;6)\r");
    const std::vector<std::string> before = tree_.Snapshot();

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"crlf", "-r", "--dry-run", "t"},
          std::vector<std::string>{"wrd", "-r", "--dry-run", "--no-backup", "t"},
          std::vector<std::string>{"crlf", "-r", "--dry-run", "--overwrite-backup", "t"}}) {
        const Outcome dry = Run(args);
        EXPECT_EQ(tree_.Snapshot(), before) << args[1] << " " << args[3];
    }
    const Outcome dry = Run({"crlf", "-r", "--dry-run", "t"});
    EXPECT_EQ(dry.status, 1) << "a file would be skipped";
    const Outcome run = Run({"crlf", "-r", "t"});
    EXPECT_EQ(run.out, dry.out);
    EXPECT_THAT(LinesOf(run.out, "changed"), ElementsAre("changed\t" + At("t/cr.txt") + "\t3"));
    EXPECT_THAT(LinesOf(run.out, "skipped"),
                ElementsAre("skipped\t" + At("t/taken.txt") + "\t" + At("t/taken.bak") +
                            " the backup exists already; --overwrite-backup replaces it"));

    const Outcome wrdDry = Run({"wrd", "-r", "--dry-run", "t"});
    const Outcome wrd = Run({"wrd", "-r", "t"});
    EXPECT_EQ(wrd.out, wrdDry.out);
    EXPECT_THAT(LinesOf(wrd.out, "changed"),
                ElementsAre("changed\t" + At("t/sub/song.wrd") + "\t2"));
}

// A file in UTF-16 or UTF-32 is foretold as the run then treats it: its 16-bit lines converted,
// or refused in the operation's own words.
TEST_F(BatchCommandTest, DryRunForetellsTheRunForUtf16AndUtf32Text) {
    fs::create_directories(tree_.Root() / "out");
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"crlf", "--no-backup"},
          std::vector<std::string>{"wrd", "--pattern", "*.txt"},
          std::vector<std::string>{"headers", "-o", "out", "--pattern", "*.txt"}}) {
        tree_.Write("w/u16.txt", std::string("\xFF\xFE"
                                             "a\0\r\0b\0",
                                             8));
        tree_.Write("w/u32.txt", std::string("\xFF\xFE\0\0a\0\0\0\r\0\0\0", 12));
        std::vector<std::string> dryArgs = mode;
        dryArgs.insert(dryArgs.end(), {"--dry-run", "w"});
        std::vector<std::string> args = mode;
        args.push_back("w");
        const Outcome dry = Run(dryArgs);
        const Outcome run = Run(args);
        EXPECT_EQ(run.out, dry.out) << mode[0];
        EXPECT_EQ(LinesOf(run.out, "failed").size(), mode[0] == "crlf" ? 1u : 2u) << run.out;
    }
}

TEST_F(BatchCommandTest, AnExistingBackupIsKeptUnlessOverwritingIsAsked) {
    tree_.Write("b/song.txt", "new\r");
    tree_.Write("b/song.bak", "old");

    Outcome run = Run({"crlf", "b"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LinesOf(run.out, "skipped").size(), 1U);
    EXPECT_EQ(tree_.Read("b/song.txt"), "new\r");
    EXPECT_EQ(tree_.Read("b/song.bak"), "old");

    run = Run({"crlf", "--overwrite-backup", "b"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(tree_.Read("b/song.txt"), "new\r\n");
    EXPECT_EQ(tree_.Read("b/song.bak"), "new\r");
}

// The list is fixed before the first file is touched: the backups the run makes are not worked on.
TEST_F(BatchCommandTest, FilesTheRunMakesAreNotInItsList) {
    tree_.Write("all/a.txt", "a\r");
    tree_.Write("all/b", "b\r");
    const Outcome run = Run({"crlf", "--pattern", "*", "all"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(LinesOf(run.out, "changed").size(), 2U) << run.out;
    EXPECT_EQ(tree_.Read("all/a.bak"), "a\r");
    EXPECT_EQ(tree_.Read("all/b.bak"), "b\r");
}

TEST_F(BatchCommandTest, AFailingFileAmongGoodOnesFailsAloneAndTheStatusSaysSo) {
    tree_.Write("f/good1.txt", "1\r");
    tree_.Write("f/own.bak", "is its own backup\r");
    tree_.Write("f/good2.txt", "2\r");
    ASSERT_EQ(::mkfifo((tree_.Root() / "f/pipe.txt").c_str(), 0600), 0);

    const Outcome run =
        Run({"crlf", "--pattern", "*.txt;*.bak", "f", "f/missing.txt", "f/pipe.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LinesOf(run.out, "changed").size(), 2U) << run.out;
    const std::vector<std::string> failed = LinesOf(run.out, "failed");
    ASSERT_EQ(failed.size(), 3U) << run.out;
    EXPECT_EQ(failed[0], "failed\t" + At("f/pipe.txt") + "\tnot a regular file")
        << "found by the walk, and once only though named too";
    EXPECT_EQ(failed[1], "failed\t" + At("f/missing.txt") + "\tfile not found");
    EXPECT_EQ(failed[2], "failed\t" + At("f/own.bak") + "\tthe file would be its own backup");
    EXPECT_EQ(tree_.Read("f/good1.txt"), "1\r\n");
    EXPECT_EQ(tree_.Read("f/good2.txt"), "2\r\n");
    EXPECT_EQ(tree_.Read("f/own.bak"), "is its own backup\r");

    tree_.Write("q/good.txt", "1\r");
    const Outcome quiet = Run({"crlf", "-q", "q/missing.txt", "q"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "failed\t" + At("q/missing.txt") + "\tfile not found\n");
    EXPECT_EQ(tree_.Read("q/good.txt"), "1\r\n");
}

TEST_F(BatchCommandTest, UsageErrorsGiveAReasonAndTheUsageAndTouchNothing) {
    tree_.Write("u/a.txt", "a\r");
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{}, "no mode given (wrd, crlf or headers)"},
        {{"lf", "u"}, "unknown mode 'lf' (wrd, crlf or headers)"},
        {{"crlf"}, "no PATH given"},
        {{"crlf", "--forcibly", "u"}, "unknown option --forcibly"},
        {{"crlf", "-x", "u"}, "unknown option -x"},
        {{"crlf", "u", "--pattern"}, "--pattern needs a value"},
        {{"crlf", "--pattern=", "u"}, "--pattern needs a pattern"},
        {{"crlf", "--dry-run=yes", "u"}, "--dry-run takes no value"},
        {{"headers", "u"}, "headers needs the output directory: -o DIR"},
        {{"crlf", "-o", "u", "u"}, "-o is for the headers mode only"},
        {{"headers", "-o", "u/a.txt", "u"}, "-o u/a.txt: not a directory"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_EQ(run.out, "") << c.reason;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "devezar-batch: " + c.reason);
        EXPECT_NE(run.err.find("\nusage: devezar-batch wrd"), std::string::npos) << c.reason;
    }
    EXPECT_EQ(tree_.Read("u/a.txt"), "a\r");

    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: devezar-batch", 0), 0U);
    const Outcome version = Run({"crlf", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("devezar-batch ", 0), 0U);
}

}  // namespace
