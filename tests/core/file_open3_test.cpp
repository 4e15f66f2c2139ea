// SPDX-License-Identifier: MIT
// The header file extraction run on real files: logs written by the test into a temporary drive,
// header files read back byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/batch_fixture.h"
#include "core/file_open.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/output_directory.h"
#include "support/host_files.h"

namespace {

using namespace std::string_literals;
using UiCall = testing_support::ScriptedUi::Call;
namespace fs = std::filesystem;
using Op = testing_support::FaultyFileSystem::Op;
using testing_support::ReadHostFile;
using testing_support::Utf8;
using testing_support::WriteHostFile;

std::string Sj(std::u16string_view text) {
    return platform::cp932::Encode(text);
}

// A log as the terminal program captured it: lines in code page 932, each ended by CR LF.
std::string Log(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// Header file contents: what the block's lines were, each followed by CR LF.
std::string Header(const std::vector<std::string>& lines) {
    return Log(lines);
}

const std::string kStart = Sj(u"補足説明：");
const std::string kEnd = Sj(u"処理 (1:ダウンロード  S:次データ  E:終了)");
const std::string kMore = "more>";

class FileOpen3Test : public testing_support::BatchTest {
  protected:
    void SetUp() override {
        drives.MakeDir(u"c:\\logs");
        drives.MakeDir(u"c:\\out");
        state.Mode = 3;
        state.OutDir = u"c:\\out\\";
        ui.ShowProgress(u"ﾍｯﾀﾞﾌｧｲﾙ作成");
        ui.calls.clear();
    }

    fs::path Out(const std::string& name = {}) const { return drives.DriveDir('c') / "out" / name; }

    // Writes the log c:\logs\<name> and runs the operation on it.
    void Run(const std::string& name, const std::string& bytes) {
        WriteHostFile(drives.DriveDir('c') / "logs" / name, bytes);
        RunOnly(name);
    }
    void RunOnly(const std::string& name) {
        std::u16string path = u"c:\\logs\\" + std::u16string(name.begin(), name.end());
        core::BatchContext context{state, ui, faulty, error};
        core::FileOpen3(context, path);
        EXPECT_EQ(path, u"c:\\logs\\" + std::u16string(name.begin(), name.end()));
    }

    // The logs, written first, as one batch: one context for all of them, ended as the driver ends
    // a batch.
    void RunBatch(const std::vector<std::pair<std::string, std::string>>& logs) {
        core::BatchContext context{state, ui, faulty, error};
        for (const auto& [name, bytes] : logs) {
            WriteHostFile(drives.DriveDir('c') / "logs" / name, bytes);
            std::u16string path = u"c:\\logs\\" + std::u16string(name.begin(), name.end());
            core::FileOpen3(context, path);
        }
        context.HeaderDir.Release();
    }

    void EmptyOut() {
        fs::remove_all(Out());
        fs::create_directory(Out());
    }

    // Every entry of the output directory with its bytes ("<dir>" for a directory, "<link>" for a
    // symbolic link).
    std::map<std::string, std::string> OutFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Out())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                files[name] = "<link>";
            } else if (entry.is_directory()) {
                files[name] = "<dir>";
            } else {
                files[name] = ReadHostFile(entry.path());
            }
        }
        return files;
    }

    std::vector<std::string> CountLines() const { return ui.Only({"SetCountLine"}); }
    std::string LastBar() const {
        const auto bars = ui.Only({"SetBar"});
        return bars.empty() ? "" : bars.back();
    }
};

// A download screen of the service: a list with paging prompts, the command, the description with
// the name of the file and a version line, and the processing menu.
TEST_F(FileOpen3Test, ExtractsTheDescriptionOfADownloadScreen) {
    // The last line with a single dot names the file; 表 ends in the byte of "\" and is no
    // separator, so the first line would give 表.doc.
    const std::vector<std::string> description = {
        Sj(u"    シューティングゲームです。表示例は 表.TXT を参照。"),
        Sj(u""),
        Sj(u"  ファイル名: GAME.LZH   (123456 bytes)"),
        Sj(u"  【動作環境】PC-9801"),
    };
    std::vector<std::string> log = {
        Sj(u"ＦＧＡＭＥ  ゲームフォーラム"),
        Sj(u"  1  GAME.LZH    シューティング"),
        Sj(u"番号 (改行で次頁)"),
        Sj(u"＞RE 1"),
        kStart,
    };
    log.insert(log.end(), description.begin(), description.begin() + 2);
    log.push_back(kMore);
    log.insert(log.end(), description.begin() + 2, description.end());
    log.push_back(Sj(u"  more>  続きます"));
    log.push_back(kEnd);
    log.push_back("1");
    log.push_back(Sj(u"プロトコル (1:XMODEM  2:BPLUS  E:終了)"));

    Run("nifty.log", Log(log));

    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"GAME.doc", Header(description)}}));
    EXPECT_EQ(state.FileCount, 1);
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
    EXPECT_EQ(
        ui.Only({"SetFileLine", "SetCountLine", "ResetBar"}),
        (std::vector<std::string>{"SetFileLine:作成中のﾌｧｲﾙ: c:\\logs\\nifty.log",
                                  "SetCountLine:作成数: 0", "ResetBar", "SetCountLine:作成数: 1"}));
    EXPECT_EQ(LastBar(), "SetBar:100");
    EXPECT_EQ(ReadHostFile(drives.DriveDir('c') / "logs" / "nifty.log"), Log(log))
        << "the log is only read";
}

// Window updates that fail are skipped: the header files are made all the same, and the last
// failure is pending for the batch's report.
TEST_F(FileOpen3Test, GoesOnWhenTheProgressWindowFails) {
    ui.failing = {UiCall::SetFileLine, UiCall::SetCountLine, UiCall::ResetBar, UiCall::SetBar,
                  UiCall::BarText};
    Run("a.log", Log({kStart, "A.LZH", kEnd, "x", kStart, "B.LZH", kEnd}));

    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"A.doc", Header({"A.LZH"})},
                                                              {"B.doc", Header({"B.LZH"})}}));
    EXPECT_EQ(state.FileCount, 2);
    ASSERT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::DeviceIo);
}

// What each kind of line does inside and outside a block: one small log per case, the header
// files it leaves.
TEST_F(FileOpen3Test, LinesInsideAndOutsideABlock) {
    struct Case {
        const char* what;
        std::vector<std::string> log;
        std::map<std::string, std::string> files;
        std::int16_t count;
    };
    const std::string endSpaced = Sj(u"   項目 (1:OK  2:NG  E:終了)  ");
    const std::string endOneBlank = Sj(u"項目 (1:OK 2:NG E:終了)");
    const std::vector<Case> cases = {
        {"skip lines inside a block are dropped, blank and indented lines kept",
         {kStart, "  a", kMore, "more>x", Sj(u"＞"), Sj(u" ＞DL"), Sj(u"番号 (改行で次頁)"), "",
          "   ", kEnd},
         {{"1.doc", Header({"  a", "", "   "})}},
         1},
        {"prompts that are not skip lines are copied",
         {kStart, "MORE>", "x more>", Sj(u"番号 (改行で次頁) 2"), kEnd},
         {{"1.doc", Header({"MORE>", "x more>", Sj(u"番号 (改行で次頁) 2")})}},
         1},
        {"a start line inside a block is text and does not restart it",
         {kStart, "a", kStart, "b", kEnd},
         {{"1.doc", Header({"a", kStart, "b"})}},
         1},
        {"an end line outside a block means nothing",
         {kEnd, "x", kStart, "a", kEnd, kEnd},
         {{"1.doc", Header({"a"})}},
         1},
        {"an end line between blanks ends the block; one with single blanks does not",
         {kStart, endOneBlank, endSpaced, "after"},
         {{"1.doc", Header({endOneBlank})}},
         1},
        {"each of the eight end lines ends a block",
         {kStart, kEnd, kStart, Sj(u"処理 (1:ダウンロード  E:終了)"), kStart,
          Sj(u"項目 (1:OK  2:NG  E:終了)"), kStart, Sj(u"プロトコル (1:XMODEM  2:BPLUS  E:終了)"),
          kStart, Sj(u"ダウンロードファイルを格納する準備をしてください (BPLUS)"), kStart,
          Sj(u"ファイル名 (改行のみで終了)"), kStart, Sj(u"－ダウンロード開始－"), kStart,
          Sj(u"－ダウンロード終了－")},
         {{"1.doc", ""},
          {"2.doc", ""},
          {"3.doc", ""},
          {"4.doc", ""},
          {"5.doc", ""},
          {"6.doc", ""},
          {"7.doc", ""},
          {"8.doc", ""}},
         8},
        {"a skip line cannot start a block", {"more>" + kStart, "a", kEnd}, {}, 0},
        {"the start line after blanks starts a block",
         {"  " + kStart + "  ", "a", kEnd},
         {{"1.doc", Header({"a"})}},
         1},
        {"a later qualifying line replaces the name: Version 1.00 gives 1.doc",
         {kStart, "GAME.LZH", "Version 1.00", "no name here", "a.b.c", kEnd},
         {{"1.doc", Header({"GAME.LZH", "Version 1.00", "no name here", "a.b.c"})}},
         1},
        {"an empty block gives an empty numbered file", {kStart, kEnd}, {{"1.doc", ""}}, 1},
        {"the name is reset at every start line",
         {kStart, "GAME.LZH", kEnd, kStart, "x", kEnd},
         {{"GAME.doc", Header({"GAME.LZH"})}, {"1.doc", Header({"x"})}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        state.FileCount = 0;
        Run("case.log", Log(c.log));
        EXPECT_EQ(OutFiles(), c.files);
        EXPECT_EQ(state.FileCount, c.count);
        EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
    }
}

// Names that are taken get a number: in place of the extension for a derived name, as the name
// itself for a block without one. Existing files are never touched.
TEST_F(FileOpen3Test, NumbersNamesThatAreTaken) {
    struct Case {
        const char* what;
        std::vector<std::string> existing;
        std::vector<std::string> log;
        std::vector<std::string> created;
    };
    const std::vector<Case> cases = {
        {"GAME.doc exists: GAME.1, then GAME.2",
         {"GAME.doc"},
         {kStart, "GAME.LZH", kEnd, kStart, "GAME.LZH", kEnd},
         {"GAME.1", "GAME.2"}},
        {"two blocks of one log with the same name",
         {},
         {kStart, "GAME.LZH", kEnd, kStart, "  GAME.LZH 12 bytes", kEnd},
         {"GAME.doc", "GAME.1"}},
        {"the lookup ignores letter case as the file system does",
         {"game.doc"},
         {kStart, "GAME.LZH", kEnd},
         {"GAME.1"}},
        {"GAME.1 taken as well", {"GAME.doc", "GAME.1"}, {kStart, "GAME.LZH", kEnd}, {"GAME.2"}},
        {"1.doc to 9.doc exist: 10.doc",
         {"1.doc", "2.doc", "3.doc", "4.doc", "5.doc", "6.doc", "7.doc", "8.doc", "9.doc"},
         {kStart, "x", kEnd},
         {"10.doc"}},
        {"the first free number",
         {"1.doc", "3.doc"},
         {kStart, kEnd, kStart, kEnd, kStart, kEnd},
         {"2.doc", "4.doc", "5.doc"}},
        {"a name of only the extension", {".doc"}, {kStart, "   .LZH", kEnd}, {".1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        std::map<std::string, std::string> expected;
        for (const auto& name : c.existing) {
            WriteHostFile(Out(name), "old " + name);
            expected[name] = "old " + name;
        }
        Run("case.log", Log(c.log));
        const auto files = OutFiles();
        for (const auto& name : c.created) {
            ASSERT_TRUE(files.count(name)) << name;
            expected[name] = files.at(name);
        }
        EXPECT_EQ(files, expected);
        EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
    }
}

TEST_F(FileOpen3Test, TwoLogsInOneBatchContinueTheCount) {
    Run("a.log", Log({kStart, "A.LZH", kEnd, kStart, "B.LZH", kEnd}));
    Run("b.log", Log({kStart, "C.LZH", kEnd}));

    EXPECT_EQ(state.FileCount, 3);
    EXPECT_EQ(CountLines(),
              (std::vector<std::string>{"SetCountLine:作成数: 0", "SetCountLine:作成数: 1",
                                        "SetCountLine:作成数: 2", "SetCountLine:作成数: 2",
                                        "SetCountLine:作成数: 3"}));
    EXPECT_EQ(OutFiles().size(), 3u);
}

// The numbering a batch carries from block to block and from log to log is its own: the next
// batch, even one through the same context, searches afresh, so a number whose file was removed
// between the batches is given again.
TEST_F(FileOpen3Test, TheNumberingIsForgottenBetweenBatches) {
    const auto batch = [&](const std::u16string& selection) {
        ui.outDirAnswer = u"c:\\out";
        std::u16string chosen = selection;
        core::FileOpen(ctx, chosen);
    };
    WriteHostFile(drives.DriveDir('c') / "logs" / "a.log", Log({kStart, kEnd, kStart, kEnd}));
    WriteHostFile(drives.DriveDir('c') / "logs" / "b.log", Log({kStart, kEnd}));
    batch(u"c:\\logs\0a.log\0b.log"s);
    EXPECT_EQ(OutFiles().size(), 3U);
    EXPECT_TRUE(fs::exists(Out("3.doc"))) << "carried from log to log";

    fs::remove(Out("1.doc"));
    batch(u"c:\\logs\\b.log");
    EXPECT_EQ(OutFiles(),
              (std::map<std::string, std::string>{
                  {"1.doc", Header({})}, {"2.doc", Header({})}, {"3.doc", Header({})}}));
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
}

// A block that the log leaves open is neither counted nor named; the next log starts outside a
// block, so its first end line means nothing, and its first start line empties the temporary file.
TEST_F(FileOpen3Test, ABlockLeftOpenStaysInTheTemporaryFile) {
    Run("a.log", Log({kStart, "GAME.LZH", "open"}));
    EXPECT_EQ(OutFiles(),
              (std::map<std::string, std::string>{{"wp_hed.tmp", Header({"GAME.LZH", "open"})}}));
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(LastBar(), "SetBar:100");

    Run("b.log", Log({"more", kEnd, "x"}));
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(OutFiles().size(), 1u);

    Run("c.log", Log({kStart, "new", kEnd}));
    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"1.doc", Header({"new"})}}));
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
}

TEST_F(FileOpen3Test, ALogWithoutAStartLineCreatesNothing) {
    for (const std::string& bytes :
         {std::string(), Log({"a", kEnd, "GAME.LZH"}), std::string("x")}) {
        ui.calls.clear();
        Run("plain.log", bytes);
        EXPECT_TRUE(OutFiles().empty());
        EXPECT_EQ(state.FileCount, 0);
        EXPECT_EQ(LastBar(), "SetBar:100");
    }
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
}

// Content lines go out as the bytes they came in: bytes that are no code page 932 text, a lone lead
// byte at the end of a line, a line feed inside a line and a double-byte character whose second
// byte is a backslash. Lines ended by a carriage return alone get CR LF.
TEST_F(FileOpen3Test, CopiesContentLinesByteForByte) {
    const std::vector<std::string> lines = {
        "\x80\xFD\xFE\xFF",
        "a\x81",
        "\x81",
        "one\ntwo",
        "\x95\x5C.TXT",
        "\x82\xA0\x81\x7C",
        std::string("nul\0byte", 8),
        "\x81\x40 wide blank",
        "\t tab",
    };
    std::string log = kStart + "\r";
    for (const auto& line : lines) log += line + "\r";
    log += kEnd;  // no line end after the last line
    Run("bytes.log", log);

    const auto files = OutFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, Header(lines));
    // The line "表.TXT" named the file: 表 is one character, not a separator.
    EXPECT_EQ(files.begin()->first, "\xE8\xA1\xA8.doc");
}

// FileCount is a 16-bit count: the block that would pass 32,767 leaves it there with an overflow
// pending, and its header file is made all the same.
TEST_F(FileOpen3Test, TheCountStopsAt32767WithAnOverflow) {
    state.FileCount = 32766;
    Run("many.log", Log({kStart, "A.LZH", kEnd, kStart, "B.LZH", kEnd}));

    EXPECT_EQ(state.FileCount, 32767);
    ASSERT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::Overflow);
    EXPECT_EQ(CountLines(),
              (std::vector<std::string>{"SetCountLine:作成数: 32766", "SetCountLine:作成数: 32767",
                                        "SetCountLine:作成数: 32767"}));
    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"A.doc", Header({"A.LZH"})},
                                                              {"B.doc", Header({"B.LZH"})}}));
}

// What stands in the way of a header file never gets replaced, emptied or written through: the
// block still counts, its failure is pending, and the header file is not made. When the temporary
// file could be written, the block's text stays in it.
TEST_F(FileOpen3Test, NeverReplacesOrWritesThroughWhatIsInTheWay) {
    using platform::ErrorNumber;
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> block;  // the lines between the start and the end line
        std::map<std::string, std::string> files;
        ErrorNumber error;
    };
    const fs::path victim = drives.DriveDir('c') / "victim.txt";
    const std::string precious = "the user's own text\r\n";
    const std::vector<Case> cases = {
        {"a directory named like the derived name",
         [this] { fs::create_directory(Out("GAME.doc")); },
         {"GAME.LZH"},
         {{"GAME.doc", "<dir>"}, {"wp_hed.tmp", Header({"GAME.LZH"})}},
         ErrorNumber::FileExists},
        {"a directory named like the first free number",
         [this] { fs::create_directory(Out("1.doc")); },
         {"no name"},
         {{"1.doc", "<dir>"}, {"wp_hed.tmp", Header({"no name"})}},
         ErrorNumber::FileExists},
        {"a name with a double quotation mark",
         [] {},
         {"\"GAME\".LZH"},
         {{"wp_hed.tmp", Header({"\"GAME\".LZH"})}},
         ErrorNumber::BadFileName},
        {"a reserved device name, letter case ignored",
         [] {},
         {"CON.LZH"},
         {{"wp_hed.tmp", Header({"CON.LZH"})}},
         ErrorNumber::BadFileName},
        {"a NUL inside the name does not shorten it",
         [] {},
         {std::string("GA\0ME.LZH", 9)},
         {{"wp_hed.tmp", Header({std::string("GA\0ME.LZH", 9)})}},
         ErrorNumber::BadFileName},
        {"a tab before the name",
         [] {},
         {"\tGAME.LZH"},
         {{"wp_hed.tmp", Header({"\tGAME.LZH"})}},
         ErrorNumber::BadFileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        WriteHostFile(victim, precious);
        error.Clear();
        state.FileCount = 0;
        c.plant();

        std::vector<std::string> log = {kStart};
        log.insert(log.end(), c.block.begin(), c.block.end());
        log.push_back(kEnd);
        Run("case.log", Log(log));

        EXPECT_EQ(OutFiles(), c.files);
        EXPECT_EQ(state.FileCount, 1) << "the block counts whether or not its file is made";
        ASSERT_TRUE(error.IsPending());
        EXPECT_EQ(error.Number(), c.error) << Utf8(error.Description());
        EXPECT_EQ(ReadHostFile(victim), precious);
        EXPECT_FALSE(fs::exists(drives.DriveDir('c') / "created.txt"));
        EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"logs", "out", "victim.txt"}));
    }
}

// Whatever holds the temporary name before a block is never opened, emptied or written: its name
// is removed and the block gets a file of its own, created exclusively; the precious file behind a
// link or a second hard link and another user's file keep every byte.
TEST_F(FileOpen3Test, TheTemporaryFileIsAlwaysTheBatchsOwn) {
    const fs::path precious = drives.DriveDir('c') / "precious.txt";
    const std::string bytes = "the user's own text\r\n";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a hard link to a precious file",
         [&] { fs::create_hard_link(precious, Out("wp_hed.tmp")); }},
        {"a symbolic link to a precious file",
         [&] { fs::create_symlink(precious, Out("wp_hed.tmp")); }},
        {"a dangling symbolic link",
         [&] { fs::create_symlink(drives.DriveDir('c') / "created.txt", Out("wp_hed.tmp")); }},
        {"another user's file that anyone may write",
         [&] {
             // Kept under a second name, so that its bytes can be read once its own name is gone.
             WriteHostFile(Out("wp_hed.tmp"), bytes);
             fs::create_hard_link(Out("wp_hed.tmp"), drives.DriveDir('c') / "others.tmp");
             ASSERT_EQ(::chmod(Out("wp_hed.tmp").c_str(), 0666), 0);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(Out("wp_hed.tmp").c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        fs::remove(drives.DriveDir('c') / "others.tmp");
        WriteHostFile(precious, bytes);
        error.Clear();
        state.FileCount = 0;
        c.plant();

        Run("case.log", Log({kStart, "GAME.LZH", kEnd, kStart, "open"}));

        EXPECT_EQ(OutFiles(),
                  (std::map<std::string, std::string>{{"GAME.doc", Header({"GAME.LZH"})},
                                                      {"wp_hed.tmp", Header({"open"})}}));
        EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
        EXPECT_EQ(ReadHostFile(precious), bytes);
        EXPECT_EQ(fs::hard_link_count(precious), 1U);
        EXPECT_FALSE(fs::exists(drives.DriveDir('c') / "created.txt"));
        struct stat made {};
        ASSERT_EQ(::stat(Out("wp_hed.tmp").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, ::geteuid());
        if (fs::exists(drives.DriveDir('c') / "others.tmp")) {
            EXPECT_EQ(ReadHostFile(drives.DriveDir('c') / "others.tmp"), bytes);
        }
    }
}

// An entry at the temporary name that cannot be removed (a directory) stops the batch's header
// files with its own error: nothing is written, into it or elsewhere, for this log or the next.
TEST_F(FileOpen3Test, ATemporaryNameThatStaysTakenStopsTheBatch) {
    fs::create_directory(Out("wp_hed.tmp"));
    faulty.calls.clear();
    RunBatch({{"a.log", Log({kStart, "GAME.LZH", kEnd})}, {"b.log", Log({kStart, "B.LZH", kEnd})}});

    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"wp_hed.tmp", "<dir>"}}));
    EXPECT_TRUE(fs::is_empty(Out("wp_hed.tmp")));
    EXPECT_EQ(state.FileCount, 0);
    ASSERT_TRUE(error.IsPending());
    EXPECT_NE(error.Description().find(platform::kOldEntryStays), std::u16string::npos)
        << Utf8(error.Description());
    EXPECT_EQ(faulty.CountOf(Op::CreateNew), 1) << "the second log tries no more";
}

// One batch at a time makes header files in a directory: a second is refused at once, writes
// nothing and leaves the first one's temporary file alone; once the first has ended, it may.
TEST_F(FileOpen3Test, ASecondBatchIntoTheSameDirectoryIsRefused) {
    platform::HostFileSystem other(
        std::map<char16_t, std::string>{{u'c', drives.DriveDir('c').string()}});
    auto first = other.OpenOutputDirectory(u"c:\\out\\");
    auto file = first->CreateNew(u"wp_hed.tmp");
    file->Output().Write("first", 5);

    RunBatch({{"a.log", Log({kStart, "GAME.LZH", kEnd})}});
    ASSERT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::PermissionDenied);
    EXPECT_NE(error.Description().find(platform::kOutputDirectoryInUse), std::u16string::npos)
        << Utf8(error.Description());
    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"wp_hed.tmp", "first"}}));

    file->Output().FinishUnsynced();
    file->RenameTo(u"c:\\out\\FIRST.doc");
    first.reset();
    error.Clear();
    RunBatch({{"a.log", Log({kStart, "GAME.LZH", kEnd})}});
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"FIRST.doc", "first"},
                                                              {"GAME.doc", Header({"GAME.LZH"})}}));
}

// The header files of a log are closed without a sync each; one sync of the output directory,
// opened before the log's first file and run after its last rename, puts them on stable storage.
// A log that starts no block syncs nothing.
TEST_F(FileOpen3Test, SyncsTheOutputDirectoryOnceAtTheEndOfEachLog) {
    using Faulty = testing_support::FaultyFileSystem;
    struct Case {
        const char* what;
        std::string log;
        std::function<void(Faulty&)> arm;
        std::vector<std::string> calls;
        std::map<std::string, std::string> files;
        bool fails = false;
    };
    const std::string temp = "c:\\out\\wp_hed.tmp";
    const std::string open = "OpenOutputDirectory:c:\\out\\";
    const std::string sync = "SyncDirectory:c:\\out\\";
    const std::string create = "CreateNew:" + temp;
    const std::string unsynced = "FinishUnsynced:" + temp;
    const std::string twoBlocks = Log({kStart, "GAME.LZH", kEnd, kStart, "B.LZH", kEnd});
    const std::vector<Case> cases = {
        {"two blocks, one sync after the last rename",
         twoBlocks,
         [](Faulty&) {},
         {open, create, unsynced, "RenameFile:" + temp + "|c:\\out\\GAME.doc", create, unsynced,
          "RenameFile:" + temp + "|c:\\out\\B.doc", sync},
         {{"GAME.doc", Header({"GAME.LZH"})}, {"B.doc", Header({"B.LZH"})}}},
        {"no block, no sync", Log({"x", kEnd, "GAME.LZH"}), [](Faulty&) {}, {}, {}},
        {"a block left open is synced where it stays",
         Log({kStart, "open"}),
         [](Faulty&) {},
         {open, create, unsynced, sync},
         {{"wp_hed.tmp", Header({"open"})}}},
        {"a log whose reading fails syncs what it made",
         twoBlocks,
         [&](Faulty& f) { f.FailRead(1, twoBlocks.size() - 10); },
         {open, create, unsynced, "RenameFile:" + temp + "|c:\\out\\GAME.doc", create,
          "Failed:Read:c:\\logs\\case.log", unsynced, sync},
         {{"GAME.doc", Header({"GAME.LZH"})}, {"wp_hed.tmp", Header({"B.LZH"})}},
         true},
        {"a directory that cannot be opened and locked makes no file, and is tried once",
         twoBlocks,
         [](Faulty& f) {
             f.FailCall(Op::OpenOutputDirectory, 0, platform::ErrorNumber::PermissionDenied);
         },
         {open, "Failed:" + open},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        faulty.ClearFaults();
        faulty.calls.clear();
        error.Clear();
        c.arm(faulty);
        Run("case.log", c.log);
        EXPECT_EQ(faulty.Only({"OpenOutputDirectory", "CreateNew", "Finish", "FinishUnsynced",
                               "RenameFile", "SyncDirectory", "Failed"}),
                  c.calls);
        EXPECT_EQ(OutFiles(), c.files);
        EXPECT_EQ(error.IsPending(), c.fails) << Utf8(error.Description());
    }

    // The directory is opened once for the batch, and each log of it has its own sync.
    faulty.ClearFaults();
    faulty.calls.clear();
    error.Clear();
    EmptyOut();
    RunBatch({{"a.log", twoBlocks}, {"b.log", Log({kStart, "C.LZH", kEnd})}});
    EXPECT_EQ(faulty.Only({"OpenOutputDirectory", "SyncDirectory", "RenameFile"}),
              (std::vector<std::string>{open, "RenameFile:" + temp + "|c:\\out\\GAME.doc",
                                        "RenameFile:" + temp + "|c:\\out\\B.doc", sync,
                                        "RenameFile:" + temp + "|c:\\out\\C.doc", sync}));
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
}

// A sync that fails at the end of a log is the pending error, whatever failed before it in that
// log; the header files it was to cover stand as they were written and renamed.
TEST_F(FileOpen3Test, AFailingSyncIsPending) {
    ui.failing = {UiCall::SetCountLine};
    faulty.FailCall(Op::SyncDirectory, 1, platform::ErrorNumber::DiskFull);
    Run("a.log", Log({kStart, "A.LZH", kEnd, kStart, "B.LZH", kEnd}));

    EXPECT_EQ(state.FileCount, 2);
    ASSERT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::DiskFull);
    EXPECT_EQ(OutFiles(), (std::map<std::string, std::string>{{"A.doc", Header({"A.LZH"})},
                                                              {"B.doc", Header({"B.LZH"})}}));
    EXPECT_EQ(faulty.calls.back(), "Failed:SyncDirectory:c:\\out\\");
}

TEST_F(FileOpen3Test, AnOutputDirectoryThatIsMissingMakesNothing) {
    state.OutDir = u"c:\\missing\\";
    Run("a.log", Log({kStart, "GAME.LZH", kEnd, kStart, kEnd}));

    EXPECT_EQ(state.FileCount, 2);
    ASSERT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::PathNotFound);
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"logs", "out"}));
    EXPECT_EQ(LastBar(), "SetBar:100");
}

// Failures of the file system part way: each leaves the log as it was, never names a partial or
// stale temporary file, and lets the batch go on with the next log.
TEST_F(FileOpen3Test, FailuresPartWayEndCleanly) {
    using platform::ErrorNumber;
    using Faulty = testing_support::FaultyFileSystem;
    const std::string log = Log({kStart, "GAME.LZH", "second line", kEnd, kStart, "B.LZH", kEnd});
    struct Case {
        const char* what;
        std::function<void(Faulty&)> arm;
        std::map<std::string, std::string> files;
        std::int16_t count;
        ErrorNumber error;
        bool readToEnd;
    };
    const std::vector<Case> cases = {
        {"the log cannot be opened",
         [](Faulty& f) { f.FailCall(Op::OpenRead); },
         {},
         0,
         ErrorNumber::DeviceIo,
         false},
        {"the log's size cannot be read, the log can",
         [](Faulty& f) { f.FailCall(Op::FileSize); },
         {{"GAME.doc", Header({"GAME.LZH", "second line"})}, {"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::DeviceIo,
         true},
        {"the read fails inside the first block",
         [&](Faulty& f) { f.FailRead(1, kStart.size() + 12); },
         {{"wp_hed.tmp", Header({"GAME.LZH"})}},
         0,
         ErrorNumber::DeviceIo,
         false},
        {"the read fails after the first block",
         [&](Faulty& f) { f.FailRead(1, log.size() - 10); },
         {{"GAME.doc", Header({"GAME.LZH", "second line"})}, {"wp_hed.tmp", Header({"B.LZH"})}},
         1,
         ErrorNumber::DeviceIo,
         false},
        {"the temporary file cannot be created, and an older one is not renamed in its place",
         [](Faulty& f) { f.FailCall(Op::CreateNew, 1, ErrorNumber::PermissionDenied); },
         {{"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::PermissionDenied,
         true},
        {"a write of the temporary file fails: the partial block is not named",
         [](Faulty& f) { f.FailWrite(Op::CreateNew, 1, 4); },
         {{"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::DiskFull,
         true},
        {"the temporary file cannot be finished",
         [](Faulty& f) { f.FailFinish(Op::CreateNew, 1); },
         {{"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::DiskFull,
         true},
        {"the sync at the end of the log fails: the files stand, the failure is pending",
         [](Faulty& f) { f.FailCall(Op::SyncDirectory, 1, ErrorNumber::DiskFull); },
         {{"GAME.doc", Header({"GAME.LZH", "second line"})}, {"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::DiskFull,
         true},
        {"the rename fails: the text stays until the next start line",
         [](Faulty& f) { f.FailCall(Op::RenameFile); },
         {{"B.doc", Header({"B.LZH"})}},
         2,
         ErrorNumber::DeviceIo,
         true},
        {"every lookup fails: the choice of a name ends",
         [](Faulty& f) { f.FailCall(Op::IsPlainFile, 0, ErrorNumber::DiskNotReady); },
         {{"wp_hed.tmp", Header({"B.LZH"})}},
         2,
         ErrorNumber::DiskNotReady,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyOut();
        WriteHostFile(Out("wp_hed.tmp"), "stale");
        faulty.ClearFaults();
        c.arm(faulty);
        error.Clear();
        ui.calls.clear();
        state.FileCount = 0;
        Run("case.log", log);

        auto expected = c.files;
        if (!c.readToEnd && !expected.count("wp_hed.tmp")) expected["wp_hed.tmp"] = "stale";
        EXPECT_EQ(OutFiles(), expected);
        EXPECT_EQ(state.FileCount, c.count);
        ASSERT_TRUE(error.IsPending());
        EXPECT_EQ(error.Number(), c.error) << Utf8(error.Description());
        EXPECT_EQ(LastBar() == "SetBar:100", c.readToEnd);
        EXPECT_EQ(ReadHostFile(drives.DriveDir('c') / "logs" / "case.log"), log);

        // The next log of the batch is scanned as usual.
        faulty.ClearFaults();
        EmptyOut();
        Run("next.log", Log({kStart, "NEXT.LZH", kEnd}));
        EXPECT_EQ(OutFiles(),
                  (std::map<std::string, std::string>{{"NEXT.doc", Header({"NEXT.LZH"})}}));
        EXPECT_EQ(state.FileCount, c.count + 1);
    }
}

}  // namespace
