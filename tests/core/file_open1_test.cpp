// SPDX-License-Identifier: MIT
// The WRD position fix over temporary drives: the count line, the put-back of unchanged files and
// the rewrite of changed ones.
#include <sys/stat.h>

#include <random>

#include "core/file_open.h"
#include "core/locate_fix.h"
#include "platform/cp932.h"
#include "rewrite_fixture.h"

namespace {

using testing_support::RewriteTest;
using Strings = std::vector<std::string>;

class FileOpen1Test : public RewriteTest {
  protected:
    void Fix(const std::u16string& name) { Run(core::FileOpen1, name); }
};

TEST_F(FileOpen1Test, CountsEveryRewrittenCommandOnTheCountLine) {
    Put("song.wrd", "@LOCATE(1,2)\rtext\r@LOCATE(3,4)x@locate(5,6)\r");
    Fix(u"song.wrd");
    EXPECT_EQ(
        ui.Only({"SetFileLine", "SetCountLine", "ResetBar", "KeepBackup"}),
        (Strings{"SetFileLine:変更中のﾌｧｲﾙ: c:\\song.wrd", "SetCountLine:変更ﾌｧｲﾙ数: 0   変更数: 0",
                 "ResetBar", "SetCountLine:変更ﾌｧｲﾙ数: 0   変更数: 1",
                 "SetCountLine:変更ﾌｧｲﾙ数: 0   変更数: 2", "SetCountLine:変更ﾌｧｲﾙ数: 0   変更数: 3",
                 "KeepBackup", "SetCountLine:変更ﾌｧｲﾙ数: 1   変更数: 3"}));
    // The other lines get CR LF too; the backup is the file as it was.
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(2;1)\r\ntext\r\n@LOCATE(4;3)x@locate(6;5)\r\n");
    EXPECT_EQ(Get("song.bak"), "@LOCATE(1,2)\rtext\r@LOCATE(3,4)x@locate(5,6)\r");
    EXPECT_EQ(state.FileCount, 1);
    EXPECT_EQ(PendingText(), "none");
}

// Nothing to rewrite: the file gets the backup's bytes back in place, so it keeps the letters its
// directory gives it, its CR-only line ends and every byte.
TEST_F(FileOpen1Test, PutsBackAFileWithNothingToRewriteByteForByte) {
    const std::string bytes =
        "@LOCATE(5;10)\rtext\x81\x40LOCATE(1,2)\x83\x40LOCATE(3,4)\r\x80\xff\r";
    Put("Song.WRD", bytes);
    ui.keepBackup = true;
    Fix(u"song.wrd");
    EXPECT_EQ(Names(), Strings{"Song.WRD"});
    EXPECT_EQ(Get("Song.WRD"), bytes);
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 0   変更数: 0");
    EXPECT_EQ(ui.Only({"KeepBackup"}), Strings{});
    EXPECT_EQ(PendingText(), "none");
}

// A file with a second name (a hard link) is the same file under both: after a run that changed
// nothing, both names show the old bytes, CR-only line ends included, and it is still one inode.
TEST_F(FileOpen1Test, PutsBackAHardLinkedFileUnderEveryName) {
    const std::string bytes = "@LOCATE(5;10)\rtext\r";
    Put("song.wrd", bytes);
    std::filesystem::create_directory(Host("elsewhere"));
    std::filesystem::create_hard_link(Host("song.wrd"), Host("elsewhere/other.wrd"));
    const auto inode = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(Host(name).c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode("song.wrd");
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), bytes);
    EXPECT_EQ(Get("elsewhere/other.wrd"), bytes);
    EXPECT_EQ(inode("song.wrd"), before);
    EXPECT_EQ(inode("elsewhere/other.wrd"), before);
    EXPECT_FALSE(Has("song.bak"));
    EXPECT_EQ(PendingText(), "none");
}

TEST_F(FileOpen1Test, DeletesTheBackupOfAChangedFileWhenTheBoxIsOff) {
    Put("song.wrd", "@LOCATE(1,2)");
    ui.keepBackup = false;
    Fix(u"song.wrd");
    EXPECT_EQ(Names(), Strings{"song.wrd"});
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(2;1)\r\n");
}

// @LOCATE(2,3;1), the output for @LOCATE(1,2,3), is rewritten again; two plain values are not.
TEST_F(FileOpen1Test, RunsAgainOverItsOwnOutput) {
    Put("song.wrd", "@LOCATE(1,2,3)\r\n@LOCATE(5,10)\r\n");
    ui.keepBackup = false;
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(2,3;1)\r\n@LOCATE(10;5)\r\n");
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(3;1;2)\r\n@LOCATE(10;5)\r\n");
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(3;1;2)\r\n@LOCATE(10;5)\r\n");
    EXPECT_EQ(state.FileCount, 2);
    EXPECT_EQ(Names(), Strings{"song.wrd"});
}

TEST_F(FileOpen1Test, ABatchWithNothingToRewriteCountsNothingAndLeavesNoBackup) {
    ui.keepBackup = true;
    const std::pair<const char*, const char*> files[] = {
        {"a.wrd", "@LOCATE(1;2)\r"}, {"b.wrd", "plain\n"}, {"c.wrd", ""}};
    for (const auto& [name, bytes] : files) Put(name, bytes);
    for (const char16_t* name : {u"a.wrd", u"b.wrd", u"c.wrd"}) Fix(name);
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(Names(), (Strings{"a.wrd", "b.wrd", "c.wrd"}));
    for (const auto& [name, bytes] : files) EXPECT_EQ(Get(name), bytes) << name;
    EXPECT_EQ(PendingText(), "none");
}

TEST_F(FileOpen1Test, LeavesFileAndBackupAloneOnNo) {
    Put("song.wrd", "@LOCATE(1,2)\r");
    Put("song.bak", "older");
    ui.yesNoAnswers = {core::kAnswerNo};
    Fix(u"song.wrd");
    EXPECT_EQ(ui.Only({"AskYesNo"}),
              Strings{"AskYesNo:C:\\SONG.BAK\nこのファイルは既に存在します。\n\n上書きしますか？"});
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(1,2)\r");
    EXPECT_EQ(Get("song.bak"), "older");
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 0   変更数: 0");
    EXPECT_EQ(PendingText(), "none");
}

TEST_F(FileOpen1Test, FixesCommandsNearTheEndOfALineOfMoreThan40000Characters) {
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "\x82\xa0x";  // 40,000 characters
    Put("song.wrd", "@LOCATE(7,8)\r" + line + "@LOCATE(1,2)@LOCATE(3,4)\r");
    ui.keepBackup = false;
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(8;7)\r\n" + line + "@LOCATE(2;1)@LOCATE(4;3)\r\n");
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 1   変更数: 3");
}

// The reader hands out blocks of 1 MiB; a line, and a command in it, may straddle two of them.
TEST_F(FileOpen1Test, FixesACommandThatStraddlesTheReadersBlocks) {
    const std::string head((std::size_t{1} << 20) - 5, 'x');
    Put("song.wrd", head + "@LOCATE(1,2)\r" + std::string(1 << 20, 'y') + "\r");
    ui.keepBackup = false;
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), head + "@LOCATE(2;1)\r\n" + std::string(1 << 20, 'y') + "\r\n");
    EXPECT_EQ(state.FileCount, 1);
}

// Any text at all without an "@" holds no command: the file comes back exactly, with no backup.
// (A NUL would make it no text, which the rewrites leave alone anyway.)
TEST_F(FileOpen1Test, RandomFilesWithoutCommandsComeBackByteForByte) {
    std::mt19937 random(419);
    ui.keepBackup = true;
    for (int i = 0; i < 40; ++i) {
        std::string bytes;
        const std::size_t size = random() % 400;
        for (std::size_t j = 0; j < size; ++j) {
            const unsigned r = random() % 6;
            const char c = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<char>(1 + random() % 255);
            bytes += c == '@' ? 'L' : c;
        }
        Put("song.wrd", bytes);
        Fix(u"song.wrd");
        ASSERT_EQ(Get("song.wrd"), bytes) << i;
        ASSERT_EQ(Names(), Strings{"song.wrd"}) << i;
    }
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(PendingText(), "none");
}

// The file is read once to find a command and, only if there is one, again for the rewrite: the
// bar runs once either way, never back, and ends at 100.
TEST_F(FileOpen1Test, TheBarRunsOnceWhetherOrNotTheFileChanges) {
    const std::string plain = std::string(10, 'x') + "\r";  // as long as the command's line
    const std::vector<std::pair<std::string, Strings>> cases = {
        {plain + plain + plain + plain + plain + plain + plain + plain + plain + plain,
         {"SetBar:9", "SetBar:18", "SetBar:27", "SetBar:36", "SetBar:45", "SetBar:55", "SetBar:64",
          "SetBar:73", "SetBar:82", "SetBar:91", "SetBar:100"}},
        {plain + plain + plain + plain + plain + plain + plain + "@LOCATE(,)\r" + plain + plain,
         {"SetBar:9", "SetBar:18", "SetBar:27", "SetBar:36", "SetBar:45", "SetBar:55", "SetBar:64",
          "SetBar:73", "SetBar:82", "SetBar:91", "SetBar:100"}},
    };
    for (const auto& [bytes, bars] : cases) {
        Put("song.wrd", bytes);
        ui.calls.clear();
        ui.barText = u"0%";
        Fix(u"song.wrd");
        EXPECT_EQ(ui.Only({"SetBar"}), bars) << bytes;
    }
}

TEST_F(FileOpen1Test, StopsCountingAt32767WithAnOverflowPending) {
    Put("song.wrd", "@LOCATE(1,2)\r");
    state.FileCount = 32767;
    ui.keepBackup = false;
    Fix(u"song.wrd");
    EXPECT_EQ(Get("song.wrd"), "@LOCATE(2;1)\r\n");
    EXPECT_EQ(state.FileCount, 32767);
    EXPECT_EQ(error.Number(), platform::ErrorNumber::Overflow) << PendingText();
    EXPECT_EQ(ui.countLine, u"変更ﾌｧｲﾙ数: 32767   変更数: 1");
}

}  // namespace

namespace {

// A long line goes through its reader's blocks of 1 MiB unchanged until the block that holds an
// "@"; whether that "@" is a character of its own or the second byte of a pair depends on the
// byte before it, which lies in the block before. The result is the fix of the whole line.
TEST_F(FileOpen1Test, ALongLineIsFixedAsAWholeWhereverItsBlocksEnd) {
    // A lead byte that makes no pair with "@": the "@" after it is a character.
    char lonely = 0;
    for (int b = 0x81; b <= 0xFC && lonely == 0; ++b) {
        const std::string pair = {static_cast<char>(b), '@'};
        if (platform::cp932::IsEscape(platform::cp932::Decode(pair)[0]))
            lonely = static_cast<char>(b);
    }
    ASSERT_NE(lonely, 0);
    const std::size_t block = std::size_t{1} << 20;
    std::string kanji;  // pairs that straddle every block end
    while (kanji.size() < 2 * block + 1) kanji += "\x82\xa0";
    struct Case {
        const char* what;
        std::string line;
        std::uint64_t changes;
    };
    const Case cases[] = {
        {"a full-width blank across the block end",
         std::string(block - 1, 'x') + "\x81" + "@LOCATE(1,2)", 0},
        {"a lead byte without a pair before the block end",
         std::string(block - 1, 'x') + lonely + "@LOCATE(1,2)", 1},
        {"double-byte text across two block ends", "x" + kanji + "@LOCATE(1,2)@LOCATE(3,4)", 2},
        {"an at sign that is a trail byte at a block start",
         std::string(block - 1, 'x') + "\x81" + "@LOCATE(1,2)@LOCATE(5,6)", 1},
    };
    ui.keepBackup = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = c.line;
        core::LocateFix fix;
        ASSERT_EQ(fix.Apply(expected, [] {}), c.changes);
        Put("song.wrd", c.line + "\rnext\r");
        Fix(u"song.wrd");
        if (c.changes == 0) {
            EXPECT_TRUE(Get("song.wrd") == c.line + "\rnext\r");
        } else {
            EXPECT_TRUE(Get("song.wrd") == expected + "\r\nnext\r\n");
        }
    }
    EXPECT_EQ(PendingText(), "none");
}

}  // namespace
