// SPDX-License-Identifier: MIT
// Header file extraction driven as the main window starts it: a selection of logs, the output
// directory chosen in the dialog, and the report at the end of the batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch_fixture.h"
#include "core/file_open.h"
#include "platform/cp932.h"
#include "platform/errors.h"

namespace {

using testing_support::Utf8;

std::string Log(const std::vector<std::u16string>& lines) {
    std::string out;
    for (const auto& line : lines) out += platform::cp932::Encode(line) + "\r\n";
    return out;
}

const std::u16string kStart = u"補足説明：";
const std::u16string kEnd = u"－ダウンロード開始－";

class HeaderBatchTest : public testing_support::BatchTest {
  protected:
    void SetUp() override {
        drives.MakeDir(u"c:\\out");
        state.Mode = 3;
    }

    void Run(std::u16string selection) { core::FileOpen(ctx, selection); }

    // The calls that frame the batch and each log, without the progress bar.
    std::vector<std::string> Frame() const {
        return ui.Only({"ChooseOutDir", "SetBusy", "ShowProgress", "RefreshMain", "SetFileLine",
                        "SetCountLine", "CloseProgress", "ShowMessage", "Beep"});
    }
};

TEST_F(HeaderBatchTest, SeveralLogsIntoTheChosenDirectory) {
    drives.Write(u"c:\\Logs\\a.log", Log({u"ＦＧＡＭＥ", kStart, u"GAME.LZH", kEnd}));
    drives.Write(u"c:\\Logs\\B.LOG", Log({kStart, u"TOOL.LZH", kEnd, kStart, u"GAME.LZH", kEnd}));
    ui.outDirAnswer = u"c:\\out";

    Run(std::u16string(u"C:\\Logs\0a.log\0B.LOG\0gone.log", 28));

    EXPECT_EQ(state.OutDir, u"c:\\out\\");
    EXPECT_EQ(state.FileCount, 3);
    EXPECT_EQ(drives.List(u"c:\\out"),
              (std::vector<std::string>{"GAME.1", "GAME.doc", "TOOL.doc"}));
    EXPECT_EQ(drives.Read(u"c:\\out\\GAME.1"), "GAME.LZH\r\n");
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{
                  "ChooseOutDir", "SetBusy:true", "ShowProgress:ﾍｯﾀﾞﾌｧｲﾙ作成", "RefreshMain",
                  "SetFileLine:作成中のﾌｧｲﾙ: c:\\logs\\a.log", "SetCountLine:作成数: 0",
                  "SetCountLine:作成数: 1", "SetFileLine:作成中のﾌｧｲﾙ: c:\\logs\\b.log",
                  "SetCountLine:作成数: 1", "SetCountLine:作成数: 2", "SetCountLine:作成数: 3",
                  "Beep", "ShowMessage:「c:\\logs\\gone.log」\nファイルが見つかりません。|16|",
                  "CloseProgress", "SetBusy:false"}));
    EXPECT_FALSE(error.IsPending());
}

// A header file that could not be made is reported once, after the progress window has closed;
// the batch went on with the next log.
TEST_F(HeaderBatchTest, AFailedHeaderFileIsReportedAtTheEnd) {
    drives.MakeDir(u"c:\\out\\GAME.doc");
    drives.Write(u"c:\\logs\\a.log", Log({kStart, u"GAME.LZH", kEnd}));
    drives.Write(u"c:\\logs\\b.log", Log({kStart, u"TOOL.LZH", kEnd}));
    ui.outDirAnswer = u"c:\\out";

    Run(std::u16string(u"c:\\logs\0a.log\0b.log", 19));

    EXPECT_EQ(state.FileCount, 2);
    EXPECT_EQ(drives.List(u"c:\\out"), (std::vector<std::string>{"GAME.doc", "TOOL.doc"}));
    const auto frame = Frame();
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ(frame[frame.size() - 3], "CloseProgress");
    EXPECT_EQ(frame[frame.size() - 2], "SetBusy:false");
    EXPECT_EQ(
        frame.back().rfind(
            "ShowMessage:" + Utf8(platform::DescriptionOf(platform::ErrorNumber::FileExists)), 0),
        0u)
        << frame.back();
    EXPECT_FALSE(error.IsPending());
}

}  // namespace

namespace {

// Lines longer than any line is held whole: blanks around an end line or a start line, a long
// skip line, and long text, whose name comes from its end.
TEST_F(HeaderBatchTest, LinesOfMegabytesKeepTheirMeaningAndBytes) {
    const std::string crlf = "\r\n";
    const std::string blanks(std::size_t{3} << 20, ' ');
    const std::string text = std::string(std::size_t{3} << 20, 'x') + " GAME.LZH";
    const std::string start = platform::cp932::Encode(kStart);
    const std::string end = platform::cp932::Encode(kEnd);
    drives.Write(u"c:\\logs\\a.log", blanks + start + blanks + crlf + "line" + crlf + text + crlf +
                                         "more>" + blanks + "x" + crlf + blanks + crlf + blanks +
                                         end + blanks + crlf + start + crlf + "  " + text + crlf +
                                         end + crlf);
    ui.outDirAnswer = u"c:\\out";

    Run(u"c:\\logs\\a.log");

    EXPECT_EQ(state.FileCount, 2);
    EXPECT_EQ(drives.List(u"c:\\out"), (std::vector<std::string>{"GAME.1", "GAME.doc"}));
    EXPECT_TRUE(drives.Read(u"c:\\out\\GAME.doc") == "line" + crlf + text + crlf + blanks + crlf);
    EXPECT_TRUE(drives.Read(u"c:\\out\\GAME.1") == "  " + text + crlf);
    EXPECT_FALSE(error.IsPending());
}

}  // namespace
