// SPDX-License-Identifier: MIT
// UTF-16 text files in the three modes: the newline conversion rewrites their line ends unit by
// unit, with the backup, question, progress and count of any file; the WRD fix and the header
// extraction refuse them before anything is copied or written, and the batch goes on.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_open.h"
#include "platform/byte_order_mark.h"
#include "platform/cp932.h"
#include "rewrite_fixture.h"
#include "support/dialog_selection.h"

namespace {

namespace fs = std::filesystem;
using platform::ByteOrder;
using testing_support::RewriteTest;
using Strings = std::vector<std::string>;

constexpr ByteOrder kOrders[] = {ByteOrder::LittleEndian, ByteOrder::BigEndian};

const char* Name(ByteOrder order) {
    return order == ByteOrder::LittleEndian ? "little endian" : "big endian";
}

// The bytes of `units` in `order`, without a mark.
std::string Units(std::u16string_view units, ByteOrder order) {
    std::string bytes;
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// A UTF-16 file: its mark, its units, and a trailing byte when its length is odd.
std::string Utf16File(std::u16string_view units, ByteOrder order,
                      const std::string& trailing = {}) {
    return std::string(platform::ByteOrderMark(order)) + Units(units, order) + trailing;
}

class Utf16TextTest : public RewriteTest {
  protected:
    void Convert(const std::u16string& name) { Run(core::FileOpen2, name); }

    // The file's modification time set well in the past, so that any write would show.
    void Age(const std::string& name) const {
        fs::last_write_time(Host(name), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    fs::file_time_type Written(const std::string& name) const {
        return fs::last_write_time(Host(name));
    }
};

TEST_F(Utf16TextTest, NewlineConversionEndsEveryLineWithTheCrLfUnitsOfItsOrder) {
    const struct {
        const char* what;
        std::u16string read;
        std::string trailing;
        std::u16string written;
    } cases[] = {
        {"CR only", u"a\rbb\r", "", u"a\r\nbb\r\n"},
        {"CR LF already in place", u"a\r\nbb\r\n", "", u"a\r\nbb\r\n"},
        {"LF alone is text", u"a\nb\n", "", u"a\nb\n\r\n"},
        {"a lone CR at the end", u"a\r\nb\r", "", u"a\r\nb\r\n"},
        {"last line without its end", u"a\r\nb", "", u"a\r\nb\r\n"},
        {"odd length", u"a\r", "x", u"a\r\n"},
        {"the mark alone", u"", "", u""},
        // 」 is U+300D, whose little-endian bytes 0D 30 begin with a CR byte.
        {"Japanese text", u"「かな」\r漢字\r\n", "", u"「かな」\r\n漢字\r\n"},
    };
    ui.keepBackup = false;
    for (const ByteOrder order : kOrders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << Name(order));
            Put("song.txt", Utf16File(c.read, order, c.trailing));
            state.FileCount = 0;
            Convert(u"song.txt");
            EXPECT_EQ(Get("song.txt"), Utf16File(c.written, order, c.trailing));
            EXPECT_EQ(state.FileCount, 1);
            EXPECT_EQ(Names(), Strings{"song.txt"});
            EXPECT_EQ(PendingText(), "none");
        }
    }
}

// 200 bytes: the mark, a line of 2 units, a CR, a line of 95 units, a CR. The bar counts the
// bytes of the lines only (4, then 194 of 200), as for any file.
TEST_F(Utf16TextTest, NewlineConversionShowsTheProgressAndKeepsTheBackupAsForAnyFile) {
    const std::string file =
        Utf16File(u"ab\r" + std::u16string(95, u'\x3042') + u"\r", ByteOrder::LittleEndian);
    ASSERT_EQ(file.size(), 200u);
    Put("song.txt", file);
    state.FileCount = 2;
    Convert(u"song.txt");
    EXPECT_EQ(ui.WithoutBarText(),
              (Strings{"SetFileLine:変更中のﾌｧｲﾙ: c:\\song.txt", "SetCountLine:変更ﾌｧｲﾙ数: 2",
                       "ResetBar", "SetBar:2", "SetBar:97", "SetBar:100", "KeepBackup",
                       "SetCountLine:変更ﾌｧｲﾙ数: 3"}));
    EXPECT_EQ(Get("song.bak"), file);
    EXPECT_EQ(Get("song.txt"), Utf16File(u"ab\r\n" + std::u16string(95, u'\x3042') + u"\r\n",
                                         ByteOrder::LittleEndian));

    // The backup name is taken now: the question comes first, and No leaves both as they are.
    ui.calls.clear();
    ui.yesNoAnswers = {core::kAnswerNo};
    Put("song.txt", file);
    Convert(u"song.txt");
    EXPECT_EQ(ui.Only({"AskYesNo"}).size(), 1u);
    EXPECT_EQ(Get("song.txt"), file);
    EXPECT_EQ(Get("song.bak"), file);
    EXPECT_EQ(state.FileCount, 3);
    EXPECT_EQ(PendingText(), "none");
}

// The refusal comes before the overwrite question: neither the file nor an older backup is
// touched, and nothing is asked.
TEST_F(Utf16TextTest, WrdFixRefusesUtf16BeforeAnythingIsCopiedOrWritten) {
    for (const ByteOrder order : kOrders) {
        for (const bool olderBackup : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << Name(order) << (olderBackup ? ", older backup" : ""));
            ui.calls.clear();
            error.Clear();
            fs::remove_all(drives.DriveDir('c'));
            fs::create_directories(drives.DriveDir('c'));
            const std::string file = Utf16File(u"@LOCATE(1,2)\r", order);
            Put("song.wrd", file);
            Age("song.wrd");
            if (olderBackup) Put("song.bak", "older backup");
            const auto written = Written("song.wrd");

            Run(core::FileOpen1, u"song.wrd");

            EXPECT_EQ(Get("song.wrd"), file);
            EXPECT_EQ(Written("song.wrd"), written);
            EXPECT_EQ(Names(),
                      olderBackup ? (Strings{"song.bak", "song.wrd"}) : Strings{"song.wrd"});
            if (olderBackup) {
                EXPECT_EQ(Get("song.bak"), "older backup");
            }
            EXPECT_EQ(state.FileCount, 0);
            EXPECT_EQ(PendingText(),
                      "75 UTF-16 のテキストファイルは変更できません。\nc:\\song.wrd");
            EXPECT_EQ(ui.Only({"AskYesNo", "SetBar", "KeepBackup"}), Strings{});
        }
    }
}

// A start line in UTF-16 would empty the temporary file; the log is refused before that, so the
// block that an earlier log left open stays as it was.
TEST_F(Utf16TextTest, HeaderExtractionRefusesUtf16LogsBeforeAnythingIsWritten) {
    fs::create_directory(Host("out"));
    state.OutDir = u"c:\\out\\";
    for (const ByteOrder order : kOrders) {
        SCOPED_TRACE(Name(order));
        error.Clear();
        const std::string log =
            Utf16File(u"補足説明：\r\nGAME.LZH\r\n－ダウンロード開始－\r\n", order);
        Put("a.log", log);
        Put("out/wp_hed.tmp", "left open by an earlier log\r\n");

        Run(core::FileOpen3, u"a.log");

        EXPECT_EQ(Get("a.log"), log);
        EXPECT_EQ(Get("out/wp_hed.tmp"), "left open by an earlier log\r\n");
        EXPECT_EQ(drives.List(u"c:\\out"), Strings{"wp_hed.tmp"});
        EXPECT_EQ(state.FileCount, 0);
        EXPECT_EQ(PendingText(), "75 UTF-16 のテキストファイルは読み込めません。\nc:\\a.log");
    }
}

// UTF-32 text (its mark FF FE 00 00 begins with the UTF-16 one) fits neither the 16-bit nor the
// code page 932 line rules: a CR unit is followed by the NUL bytes of its own character. Every
// operation refuses it before anything is asked, copied or written.
TEST_F(Utf16TextTest, EveryOperationRefusesUtf32Text) {
    fs::create_directory(Host("out"));
    state.OutDir = u"c:\\out\\";
    const std::string little("\xFF\xFE\0\0a\0\0\0\r\0\0\0b\0\0\0", 16);
    const std::string big("\0\0\xFE\xFF\0\0\0a\0\0\0\r\0\0\0b", 16);
    struct Case {
        void (*operation)(core::BatchContext&, std::u16string&);
        const char* name;
        const char* pending;
    };
    const Case cases[] = {
        {core::FileOpen1, "song.wrd",
         "75 UTF-32 のテキストファイルは変更できません。\nc:\\song.wrd"},
        {core::FileOpen2, "a.txt", "75 UTF-32 のテキストファイルは変更できません。\nc:\\a.txt"},
        {core::FileOpen3, "a.log", "75 UTF-32 のテキストファイルは読み込めません。\nc:\\a.log"},
    };
    for (const std::string& file : {little, big}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (file == little ? " little endian" : " big endian"));
            ui.calls.clear();
            error.Clear();
            Put(c.name, file);
            Age(c.name);
            const auto written = Written(c.name);

            Run(c.operation,
                std::u16string(c.name, c.name + std::char_traits<char>::length(c.name)));

            EXPECT_EQ(Get(c.name), file);
            EXPECT_EQ(Written(c.name), written);
            EXPECT_FALSE(
                Has(std::string(c.name).substr(0, std::string(c.name).find('.')) + ".bak"));
            EXPECT_EQ(drives.List(u"c:\\out"), Strings{});
            EXPECT_EQ(state.FileCount, 0);
            EXPECT_EQ(PendingText(), c.pending);
            EXPECT_EQ(ui.Only({"AskYesNo", "KeepBackup"}), Strings{});
        }
    }
}

// In a batch the refused file is reported at the end and the files after it are worked on.
TEST_F(Utf16TextTest, ABatchGoesOnAfterARefusedFile) {
    Put("a.wrd", Utf16File(u"@LOCATE(1,2)\r", ByteOrder::LittleEndian));
    Put("b.wrd", "@LOCATE(1,2)\r");
    Put("a.log", Utf16File(u"補足説明：\rGAME.LZH\r－ダウンロード開始－\r", ByteOrder::BigEndian));
    Put("b.log", platform::cp932::Encode(u"補足説明：\rGAME.LZH\r－ダウンロード開始－\r"));
    fs::create_directory(Host("out"));
    ui.keepBackup = false;
    ui.outDirAnswer = u"c:\\out";
    const struct {
        std::int16_t mode;
        std::u16string first, second;
        std::string report;
    } batches[] = {
        {1, u"a.wrd", u"b.wrd", "UTF-16 のテキストファイルは変更できません。\nc:\\a.wrd"},
        {3, u"a.log", u"b.log", "UTF-16 のテキストファイルは読み込めません。\nc:\\a.log"},
    };
    for (const auto& b : batches) {
        SCOPED_TRACE(b.mode);
        ui.calls.clear();
        state.Mode = b.mode;
        core::BatchContext ctx{state, ui, drives.Fs(), error};
        std::u16string selection = testing_support::Selection(u"c:\\", {b.first, b.second});
        core::FileOpen(ctx, selection);
        EXPECT_EQ(state.FileCount, 1);
        EXPECT_EQ(ui.Only({"ShowMessage"}), Strings{"ShowMessage:" + b.report + "|0|"});
        EXPECT_FALSE(error.IsPending());
    }
    EXPECT_EQ(Get("b.wrd"), "@LOCATE(2;1)\r\n");
    EXPECT_EQ(Get("out/GAME.doc"), "GAME.LZH\r\n");
    EXPECT_EQ(Names(), (Strings{"a.log", "a.wrd", "b.log", "b.wrd", "out"}));
}

}  // namespace
