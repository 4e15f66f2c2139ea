// SPDX-License-Identifier: MIT
// The modes that write no backup: the standard input to the standard output (MODE -), new files
// (-n IN OUT), and the kept modification time (-k) of those and of rewrites in place.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_command.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::LinesOf;
using cli_testing::Outcome;
using cli_testing::RunBatchWith;
using testing::ElementsAre;
using testing::HasSubstr;

// Takes ASCII only, since each character becomes one unit with a zero high byte: "a" gives FF FE
// 61 00, the first two bytes being the byte order mark.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // The braces build a string of exactly two characters. Appending a C string instead would lose
    // the zero byte.
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// Filter drives the standard-input mode with English messages, while StatOf and SetOldDate serve
// the tests of new files and kept dates. Paths handed to Run are relative to the test's tree.
class TextModesTest : public cli_testing::TreeTest {
  protected:
    Outcome Filter(const std::vector<std::string>& args, const std::string& input) {
        return RunBatchWith(args, tree_.Root(), input, {"LANG=C"});
    }
    // Uses lstat so that a link is reported as a link and not as its target, which the
    // replaced-link test depends on. A failure is noted with EXPECT because ASSERT cannot be used
    // in a function that returns a value; the caller then gets a zeroed struct.
    struct stat StatOf(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::lstat(At(name).c_str(), &st), 0) << name;
        return st;
    }
    void SetOldDate(const std::string& name) const {
        // The first entry is the access time, the second the modification time. The 5 nanoseconds
        // reveal a copy that keeps whole seconds alone.
        const struct timespec times[2] = {{978307200, 0}, {978307200, 5}};  // 2001-01-01
        ASSERT_EQ(::utimensat(AT_FDCWD, At(name).c_str(), times, 0), 0);
    }
};

// Whatever the rules decide, the whole text comes out: converted, or as it went in.
TEST_F(TextModesTest, FilterConvertsOrPassesTheTextThroughWhole) {
    // The length is spelled out because the zero bytes would end a plain literal. The text starts
    // with FF FE, the UTF-16 mark as well, so it takes the two zero bytes after it to tell UTF-32
    // apart.
    const std::string utf32 = std::string("\xFF\xFE\0\0a\0\0\0\n\0\0\0", 12);
    const struct {
        const char* description;
        std::vector<std::string> args;
        // Rows with a NUL give their length: "@LOCATE(1,2)" is 12 characters, and the NUL and the
        // CR make 14. The converted row has 15, for the added LF.
        std::string input;
        // With --lf, CR LF stays one line end while each lone CR or LF is one too, so the two CRs
        // after "c" leave an empty line. Without it a single lone LF holds the whole text back in
        // crlf. The wrd mode instead keeps the LF as content and still ends the last line with CR
        // LF.
        std::string output;
        // A text passed through unchanged by a rule still counts as success; 1 is for an encoding
        // the mode refuses, though the text comes out then too.
        int status;
        std::string said;  // on the standard error
    } cases[] = {
        {"CR and a last line without an end", {"crlf", "-"}, "a\rb", "a\r\nb\r\n", 0, ""},
        {"LF line ends pass through, said",
         {"crlf", "-"},
         "a\nb\r\n",
         "a\nb\r\n",
         0,
         "devezar-batch: LF line ends; --lf converts them\n"},
        {"LF line ends pass through, -q says nothing", {"crlf", "-q", "-"}, "a\n", "a\n", 0, ""},
        {"--lf ends lines at an LF too",
         {"crlf", "--lf", "-"},
         "a\nb\r\nc\r\rd\n",
         "a\r\nb\r\nc\r\n\r\nd\r\n",
         0,
         ""},
        {"--lf in UTF-16 by units",
         {"crlf", "--lf", "-"},
         Utf16Le("a\nb"),
         Utf16Le("a\r\nb\r\n"),
         0,
         ""},
        {"UTF-16 without an LF alone",
         {"crlf", "-"},
         Utf16Le("a\rb"),
         Utf16Le("a\r\nb\r\n"),
         0,
         ""},
        {"the WRD fix", {"wrd", "-"}, "@LOCATE(1,2)\rx\n", "@LOCATE(2;1)\r\nx\n\r\n", 0, ""},
        {"a WRD text without a command stays exactly",
         {"wrd", "-"},
         "no command\n",
         "no command\n",
         0,
         ""},
        {"UTF-16 is refused by the WRD fix and comes out as it went in",
         {"wrd", "-"},
         Utf16Le("@LOCATE(1,2)"),
         Utf16Le("@LOCATE(1,2)"),
         1,
         "devezar-batch: UTF-16 text is not taken by this mode\n"},
        {"UTF-32 is refused",
         {"crlf", "-"},
         utf32,
         utf32,
         1,
         "devezar-batch: UTF-32 text is not taken by any mode\n"},
        {"an empty input", {"crlf", "-"}, "", "", 0, ""},
        {"no text: passed through",
         {"wrd", "-"},
         std::string("@LOCATE(1,2)\0\r", 14),
         std::string("@LOCATE(1,2)\0\r", 14),
         0,
         "devezar-batch: a NUL byte in the content: no text; --force takes it\n"},
        {"--force takes it as text",
         {"wrd", "--force", "-"},
         std::string("@LOCATE(1,2)\0\r", 14),
         std::string("@LOCATE(2;1)\0\r\n", 15),
         0,
         ""},
        {"padding after the content stays as it is",
         {"crlf", "-"},
         std::string("a\r\x1a\0", 4),
         std::string("a\r\n\x1a\0", 5),
         0,
         ""},
    };
    for (const auto& c : cases) {
        const Outcome run = Filter(c.args, c.input);
        EXPECT_EQ(run.out, c.output) << c.description;
        EXPECT_EQ(run.status, c.status) << c.description;
        EXPECT_EQ(run.err, c.said) << c.description;
    }
    // Checked once after all the rows, as the tree is shared by them and any file left by one
    // would still be there.
    EXPECT_TRUE(fs::is_empty(tree_.Root())) << "no backup, no file of any kind";
}

// Past the 16 MiB held in memory the input is spooled to a temporary file: the LF at its very
// end still decides, and every byte comes out.
TEST_F(TextModesTest, FilterSeesAWholeLargeInputBeforeItWrites) {
    // 64 MiB with a CR at every 1000th byte. The single LF comes last, so a filter that wrote
    // while still reading would already have sent converted lines before meeting it.
    std::string input(std::size_t{64} << 20, 'x');
    for (std::size_t i = 1000; i < input.size(); i += 1000) input[i] = '\r';
    input += "\n";
    const Outcome passed = Filter({"crlf", "-"}, input);
    EXPECT_EQ(passed.status, 0);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two texts of 64 MiB.
    EXPECT_TRUE(passed.out == input) << "output of " << passed.out.size() << " bytes";
    // Swapping the LF for a CR removes the one reason to pass the text through. The text now ends
    // in a line end, so nothing is added beyond an LF for each CR: 67,108,865 bytes with 67,109
    // CRs become 67,175,974.
    input.back() = '\r';
    const Outcome converted = Filter({"crlf", "-"}, input);
    EXPECT_EQ(converted.status, 0);
    const auto crs = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\r'));
    EXPECT_EQ(converted.out.size(), input.size() + crs) << "an LF after each CR";
}

// headers -: the log on the standard input, the header files into -o DIR, the log named "-".
TEST_F(TextModesTest, HeaderFilesFromALogOnTheStandardInput) {
    // 補足説明： and an end line, in code page 932.
    const std::string start = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46";
    const std::string end =
        "\x81\x7c\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x8a\x4a"
        "\x8e\x6e\x81\x7c";
    fs::create_directory(tree_.Root() / "out");
    // What stands between the start line and the end line becomes the file, and GAME.LZH in it
    // gives the name GAME.doc. Neither marker line is part of the content.
    const Outcome run =
        Filter({"headers", "-o", "out", "-"}, start + "\r\nGAME.LZH  912 bytes\r\n" + end + "\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(LinesOf(run.out, "created"), ElementsAre("created\t-\tGAME.doc"));
    EXPECT_EQ(tree_.Read("out/GAME.doc"), "GAME.LZH  912 bytes\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree_.Root()), fs::directory_iterator()), 1)
        << "nothing but out/";
}

TEST_F(TextModesTest, NewFilesAreMadeBesideAnInputThatStaysAsItWas) {
    tree_.Write("a.txt", "a\rb\r");
    tree_.Write("c.txt", "c\r\n");
    ASSERT_EQ(::chmod(At("a.txt").c_str(), 0640), 0);
    // A user attribute goes with the access, as a backup's does, where the file system keeps them.
    const bool attributes = ::setxattr(At("a.txt").c_str(), "user.devezar", "kept", 4, 0) == 0;
    // Set after the writing, which would give the file a fresh time.
    SetOldDate("a.txt");
    const std::vector<std::string> before = tree_.Snapshot();

    // Two pairs in one run: the first fails for want of its directory, and the second is still
    // carried out. An input with nothing to change gets its new file all the same, reported as
    // unchanged with a count of 0.
    const Outcome run = Run({"crlf", "-n", "a.txt", "out/a.txt", "-n", "c.txt", "c2.txt"});
    EXPECT_EQ(run.status, 1) << "out/ does not exist";
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre("failed\tout/a.txt\tNo such file or directory"));
    EXPECT_THAT(LinesOf(run.out, "unchanged"), ElementsAre("unchanged\tc2.txt\t0"));
    fs::create_directory(tree_.Root() / "out");
    fs::remove(tree_.Root() / "c2.txt");
    // With c2.txt removed again, out/ is the one entry more than before, so the failed pair left
    // no temporary file behind.
    EXPECT_EQ(tree_.Snapshot().size(), before.size() + 1);

    const Outcome made = Run({"crlf", "-k", "-n", "a.txt", "out/a.txt"});
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_THAT(LinesOf(made.out, "changed"), ElementsAre("changed\tout/a.txt\t2"));
    EXPECT_EQ(tree_.Read("out/a.txt"), "a\r\nb\r\n");
    // The mask takes off the file type bits and leaves the permissions.
    EXPECT_EQ(StatOf("out/a.txt").st_mode & 07777, 0640u);
    if (attributes) {
        // The attribute's 4 bytes come without a terminator; the zeroed buffer supplies it for the
        // string below.
        char value[8] = {};
        EXPECT_EQ(::getxattr(At("out/a.txt").c_str(), "user.devezar", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "kept");
    }
    EXPECT_EQ(StatOf("out/a.txt").st_mtim.tv_sec, 978307200);
    EXPECT_EQ(StatOf("out/a.txt").st_mtim.tv_nsec, 5);
    EXPECT_EQ(tree_.Read("a.txt"), "a\rb\r");
    EXPECT_EQ(StatOf("a.txt").st_mtim.tv_sec, 978307200) << "IN keeps its date";
    EXPECT_EQ(std::distance(fs::directory_iterator(tree_.Root() / "out"), fs::directory_iterator()),
              1)
        << "no temporary file left";
}

// An OUT that exists is kept unless --overwrite; then a new file takes its place, a link there
// is replaced, never written through, and IN itself is never OUT.
TEST_F(TextModesTest, AnExistingOutIsReplacedOnlyWhenAskedAndNeverThroughALink) {
    tree_.Write("in.txt", "x\r");
    tree_.Write("victim.txt", "victim");
    tree_.Write("taken.txt", "taken");
    fs::create_symlink(tree_.Root() / "victim.txt", tree_.Root() / "link.txt");

    // Without --overwrite the link counts as an existing OUT just as the plain file does.
    Outcome run = Run({"crlf", "-n", "in.txt", "taken.txt", "-n", "in.txt", "link.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre("failed\ttaken.txt\texists already; --overwrite replaces it",
                            "failed\tlink.txt\texists already; --overwrite replaces it"));
    EXPECT_EQ(tree_.Read("taken.txt"), "taken");

    // The third pair names IN as its own OUT and is refused despite --overwrite. That alone makes
    // the status 1, while the two pairs before it succeed.
    run = Run({"crlf", "--overwrite", "-n", "in.txt", "taken.txt", "-n", "in.txt", "link.txt", "-n",
               "in.txt", "in.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(LinesOf(run.out, "changed"),
                ElementsAre("changed\ttaken.txt\t1", "changed\tlink.txt\t1"));
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre("failed\tin.txt\tis IN itself; -n leaves IN as it is"));
    EXPECT_EQ(tree_.Read("taken.txt"), "x\r\n");
    // Reading link.txt would give the new text even if it had been written through the link. The
    // file type here and the untouched victim.txt below tell the two apart.
    EXPECT_TRUE(S_ISREG(StatOf("link.txt").st_mode));
    EXPECT_EQ(tree_.Read("link.txt"), "x\r\n");
    EXPECT_EQ(tree_.Read("victim.txt"), "victim");
    EXPECT_EQ(tree_.Read("in.txt"), "x\r");
}

TEST_F(TextModesTest, ARuleThatPassesATextOverMakesNoNewFile) {
    tree_.Write("lf.txt", "a\nb\n");
    const Outcome run = Run({"crlf", "-n", "lf.txt", "out.txt"});
    EXPECT_EQ(run.status, 0);
    // An ignored text is reported under the name of IN, since no OUT comes to be. Unlike the
    // filter, which has to pass its text on, this mode makes no copy.
    EXPECT_THAT(LinesOf(run.out, "ignored"),
                ElementsAre("ignored\tlf.txt\tLF line ends; --lf converts them"));
    EXPECT_FALSE(tree_.Exists("out.txt"));
    const Outcome lf = Run({"crlf", "--lf", "-n", "lf.txt", "out.txt"});
    EXPECT_EQ(lf.status, 0);
    EXPECT_EQ(tree_.Read("out.txt"), "a\r\nb\r\n");
}

TEST_F(TextModesTest, KeepDateGivesARewrittenFileItsOldTime) {
    for (const bool keep : {true, false}) {
        // Written anew in each round, because the round before has left the file converted. With
        // --no-backup no backup stays behind that would make the second round skip it.
        tree_.Write("k/a.txt", "a\r");
        SetOldDate("k/a.txt");
        std::vector<std::string> args = {"crlf", "--no-backup", "k"};
        // Goes in at index 1, after the mode name, which has to stay first.
        if (keep) args.insert(args.begin() + 1, "--keep-date");
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(tree_.Read("k/a.txt"), "a\r\n");
        // Tests both directions at once: the old time must be there with the option and must be
        // gone without it.
        EXPECT_EQ(StatOf("k/a.txt").st_mtim.tv_sec == 978307200, keep);
    }
}

TEST_F(TextModesTest, UsageOfTheModes) {
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"crlf", "-", "a.txt"}, "- (the standard input) stands alone"},
        {{"crlf", "--dry-run", "-"}, "--dry-run is for PATH, not for - or -n"},
        {{"crlf", "-n", "a"}, "-n needs a value"},
        {{"crlf", "-n", "a", "b", "c"}, "-n IN OUT takes the place of PATH"},
        {{"headers", "-o", ".", "-n", "a", "b"}, "-n is for wrd and crlf"},
        {{"crlf", "--overwrite", "a"}, "--overwrite is for -n"},
        {{"wrd", "--lf", "a"}, "--lf is for crlf"},
        {{"crlf", "--json", "-"}, "--json is for a report, and - writes the text instead"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.args);
        // Status 2 marks a usage error, as against 1 for files that failed. None of the named
        // files exists in the tree, so the refusal comes from the arguments alone.
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "devezar-batch: " + c.reason);
    }
}

}  // namespace
