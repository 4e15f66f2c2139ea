// SPDX-License-Identifier: MIT
// devezar-batch headers and the failures of a log's blocks: each names, by its host path, the file
// of the output directory that it was about, in English and in Japanese, and the dry run says what
// the run then says.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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
using testing::Not;

// 補足説明： and an end line, in code page 932.
const std::string kStart = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46";
const std::string kEnd =
    "\x81\x7c\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x8a\x4a"
    "\x8e\x6e\x81\x7c";

std::string Block(const std::string& nameLine) {
    return kStart + "\r\n" + nameLine + "\r\n" + kEnd + "\r\n";
}

struct Language {
    const char* locale;
    // What the detail says before the header file's host path.
    const char* badName;
};

const Language kEnglish{"LC_ALL=C", "bad file name: "};
// The window's text, its line break escaped as the report escapes every control byte.
const Language kJapanese{"LC_ALL=ja_JP.UTF-8", "ファイル名または番号が不正です。\\x0a"};

class HeaderFailurePathsTest : public cli_testing::TreeTest {
  protected:
    Outcome RunIn(const Language& language, const std::vector<std::string>& args) {
        return RunBatchWith(args, tree_.Root(), {}, {language.locale});
    }
    std::string Out() const { return fs::canonical(tree_.Root() / "out").string(); }
};

// A block whose name the view refuses (a device name, with or without letters in upper case, a
// sign) fails alone, after the header files the log did make, and its line names the header file
// at its host path in the output directory; the drive-letter form never shows.
TEST_F(HeaderFailurePathsTest, ARefusedHeaderNameIsShownAtItsHostPath) {
    const struct {
        const char* nameLine;
        const char* header;
    } cases[] = {
        {"CON.LZH", "CON.doc"},
        {"nul.lzh  912 bytes", "nul.doc"},
        {"A\"B.LZH", "A\"B.doc"},
    };
    for (const auto& c : cases) {
        for (const Language& language : {kEnglish, kJapanese}) {
            SCOPED_TRACE(std::string(c.nameLine) + " " + language.locale);
            fs::remove_all(tree_.Root() / "logs");
            fs::remove_all(tree_.Root() / "out");
            tree_.Write("logs/talk.log", Block(c.nameLine) + Block("GAME.LZH"));
            fs::create_directories(tree_.Root() / "out");
            const std::string log = At("logs/talk.log");

            const Outcome dry = RunIn(language, {"headers", "--dry-run", "-o", "out", "logs"});
            const Outcome run = RunIn(language, {"headers", "-o", "out", "logs"});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, dry.out);
            EXPECT_THAT(
                LinesOf(run.out, "failed"),
                ElementsAre("failed\t" + log + "\t" + language.badName + Out() + "/" + c.header))
                << run.out;
            EXPECT_THAT(LinesOf(run.out, "created"), ElementsAre("created\t" + log + "\tGAME.doc"));
            EXPECT_THAT(run.out, Not(HasSubstr("c:\\\\")));
            EXPECT_EQ(tree_.Read("out/GAME.doc"), "GAME.LZH\r\n");
        }
    }
}

// Every refused block of a log gets a line of its own with its own header file.
TEST_F(HeaderFailurePathsTest, EachRefusedBlockNamesItsOwnHeaderFile) {
    tree_.Write("logs/talk.log", Block("CON.LZH") + Block("NUL.LZH") + Block("A\"B.LZH"));
    fs::create_directories(tree_.Root() / "out");
    const std::string prefix = "failed\t" + At("logs/talk.log") + "\t" + kEnglish.badName + Out();
    const Outcome dry = RunIn(kEnglish, {"headers", "--dry-run", "-o", "out", "logs"});
    const Outcome run = RunIn(kEnglish, {"headers", "-o", "out", "logs"});
    EXPECT_EQ(run.out, dry.out);
    EXPECT_THAT(LinesOf(run.out, "failed"),
                ElementsAre(prefix + "/CON.doc", prefix + "/NUL.doc", prefix + "/A\"B.doc"));
}

// When the temporary file cannot be made (a directory holds its name), or the output directory
// cannot be had (another run holds it), the failure names that file at its host path too.
TEST_F(HeaderFailurePathsTest, AFailureOfTheOutputDirectoryNamesItsHostPath) {
    tree_.Write("logs/talk.log", Block("GAME.LZH"));
    fs::create_directories(tree_.Root() / "out");
    const struct {
        const char* what;
        bool held;
        std::string named;
    } cases[] = {
        {"a directory at the temporary name", false, Out() + "/wp_hed.tmp"},
        {"another run holds the directory", true, Out()},
    };
    for (const auto& c : cases) {
        if (!c.held) fs::create_directories(tree_.Root() / "out" / "wp_hed.tmp");
        const int held = ::open((tree_.Root() / "out").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(held, 0);
        if (c.held) {
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        for (const Language& language : {kEnglish, kJapanese}) {
            SCOPED_TRACE(std::string(c.what) + " " + language.locale);
            const Outcome run = RunIn(language, {"headers", "-o", "out", "logs"});
            EXPECT_EQ(run.status, 1);
            const std::vector<std::string> failed = LinesOf(run.out, "failed");
            ASSERT_EQ(failed.size(), 1U) << run.out;
            EXPECT_THAT(failed[0], testing::EndsWith(c.named));
            EXPECT_THAT(run.out, Not(HasSubstr("c:\\\\")));
            EXPECT_FALSE(tree_.Exists("out/GAME.doc"));
        }
        ::close(held);
        fs::remove_all(tree_.Root() / "out" / "wp_hed.tmp");
    }
}

}  // namespace
