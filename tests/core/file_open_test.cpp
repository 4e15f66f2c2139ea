#include "core/file_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/text_rules.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/faulty_file_system.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace {

using namespace std::string_literals;
using testing_support::Utf8;
namespace fs = std::filesystem;

std::string NotFound(const std::string& path) {
    return "ShowMessage:「" + path + "」\nファイルが見つかりません。|16|";
}

std::string Report(platform::ErrorNumber number, const std::string& detail) {
    return "ShowMessage:" + Utf8(platform::DescriptionOf(number)) + "\n" + detail + "|0|";
}

// What ScriptedUi's failing calls leave pending.
const std::string kScriptedFailure = Report(platform::ErrorNumber::DeviceIo, "scripted failure");

// The driver over temporary drives c: and d: and the not-ready z:, through a file system that
// records every call, so that a test sees which paths were looked up.
class FileOpenTest : public ::testing::Test {
  protected:
    // `path` is a drive path written with the host's letter case, e.g. u"c:\\Work\\a.txt".
    void Put(const std::u16string& path, const std::string& bytes = "line\n") {
        drives_.Write(path, bytes);
    }
    // Empty drives holding only `files`, and fresh records of the calls.
    void Reset(const std::vector<std::u16string>& files) {
        for (const char drive : {'c', 'd'}) {
            fs::remove_all(drives_.DriveDir(drive));
            fs::create_directories(drives_.DriveDir(drive));
        }
        for (const auto& f : files) Put(f);
        ui_.calls.clear();
        fs_.calls.clear();
    }

    std::u16string Run(std::int16_t mode, std::u16string selection) {
        state_.Mode = mode;
        core::FileOpen(ctx_, selection);
        return selection;
    }

    // The calls of the driver and its preparation alone.
    std::vector<std::string> Frame() const {
        return ui_.Only({"ChooseOutDir", "SetBusy", "ShowProgress", "RefreshMain", "Beep",
                         "ShowMessage", "CloseProgress"});
    }

    testing_support::TempDrives drives_;
    testing_support::FaultyFileSystem fs_{drives_.Fs()};
    core::RunState state_;
    testing_support::ScriptedUi ui_{state_};
    platform::PendingError error_;
    core::BatchContext ctx_{state_, ui_, fs_, error_};
};

const std::vector<std::string> kOpen = {"SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更",
                                        "RefreshMain"};
const std::vector<std::string> kClose = {"CloseProgress", "SetBusy:false"};

// The batch's frame around the calls in the middle, then the end-of-batch report if any.
std::vector<std::string> Framed(std::vector<std::string> middle, const std::string& report = {}) {
    std::vector<std::string> all = kOpen;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), kClose.begin(), kClose.end());
    if (!report.empty()) all.push_back(report);
    return all;
}

struct RefusedCase {
    const char* name;
    std::u16string selection;
    std::vector<std::u16string> files;  // files that a lookup would find
    std::u16string lastDir;             // "c:\\before" when the selection leaves it alone
    std::vector<std::string> messages;  // inside the frame
    std::string report;                 // after it
};

// Strings the dialog never returns. A name is not followed out of the selection's directory and a
// path without a drive is not resolved against a current directory: they are not looked up at all.
// LastDir keeps its value unless the selection names a drive's directory.
TEST_F(FileOpenTest, DoesNotLookUpWhatWouldLeaveTheSelectedDirectory) {
    const RefusedCase cases[] = {
        {"an empty string", u"", {}, u"c:\\before", {}, ""},
        {"a separator at the start",
         u"\0a.txt"s,
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("\\a.txt")},
         ""},
        {"names that leave the head",
         u"c:\\work\0.\0..\0sub\\a.txt\0..\\a.txt\0../a.txt"s,
         {u"c:\\work\\sub\\a.txt", u"c:\\a.txt"},
         u"c:\\work",
         {"Beep", NotFound("c:\\work\\."), "Beep", NotFound("c:\\work\\.."), "Beep",
          NotFound("c:\\work\\sub\\a.txt"), "Beep", NotFound("c:\\work\\..\\a.txt"), "Beep",
          NotFound("c:\\work\\../a.txt")},
         ""},
        {"a full path name that climbs",
         u"c:\\work\0d:\\x\\..\\a.txt"s,
         {u"d:\\a.txt"},
         u"c:\\work",
         {"Beep", NotFound("d:\\x\\..\\a.txt")},
         ""},
        {"one file without a drive",
         u"a.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("a.txt")},
         ""},
        {"one file relative to a drive",
         u"c:a.txt",
         {u"c:\\a.txt"},
         u"c:\\",
         {"Beep", NotFound("c:a.txt")},
         ""},
        {"one file that climbs",
         u"c:\\work\\..\\a.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("c:\\work\\..\\a.txt")},
         ""},
        {"a network path",
         u"\\\\server\\share\\a.txt",
         {},
         u"c:\\before",
         {"Beep", NotFound("\\\\server\\share\\a.txt")},
         ""},
        {"a pattern without a drive",
         u"*.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {},
         Report(platform::ErrorNumber::BadFileName, "*.txt")},
        {"a pattern that climbs",
         u"c:\\work\\..\\*.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {},
         Report(platform::ErrorNumber::BadFileName, "c:\\work\\..\\*.txt")},
        // The view reads the slash as a separator and would list c:\work, while the names would be
        // put into c:\.
        {"a pattern with a slash",
         u"c:\\work/*.txt",
         {u"c:\\a.txt", u"c:\\work\\a.txt"},
         u"c:\\",
         {},
         Report(platform::ErrorNumber::BadFileName, "c:\\work/*.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.files);
        state_.LastDir = u"c:\\before";

        Run(2, c.selection);

        EXPECT_EQ(Utf8(state_.LastDir), Utf8(c.lastDir));
        EXPECT_EQ(ui_.calls, Framed(c.messages, c.report));
        EXPECT_EQ(fs_.calls, std::vector<std::string>{});
        EXPECT_FALSE(error_.IsPending());
    }
}

// The frame, from the preparation to the end of the batch, with the failure reported after it.
TEST_F(FileOpenTest, ReportsANotReadyDriveAfterTheProgressWindowHasClosed) {
    Run(2, u"z:\\a.txt");
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{
                             "SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更", "RefreshMain", "Beep",
                             NotFound("z:\\a.txt"), "CloseProgress", "SetBusy:false",
                             Report(platform::ErrorNumber::DiskNotReady, "z:\\a.txt")}));
}

// --- patterns ---------------------------------------------------------------------------------

TEST_F(FileOpenTest, ReportsAPatternSearchOnADriveThatIsNotReadyAtTheEnd) {
    Run(2, u"z:\\*.txt");
    EXPECT_EQ(Frame(), Framed({}, Report(platform::ErrorNumber::DiskNotReady, "z:\\*.txt")));
    EXPECT_FALSE(error_.IsPending());
}

// --- preparation --------------------------------------------------------------------------------

TEST_F(FileOpenTest, CancelledOutputDirectoryEndsTheBatchSilently) {
    Put(u"c:\\work\\a.log", "x\r\n");
    state_.FileCount = 5;
    state_.OutDir = u"d:\\old\\";
    state_.DirChoice = u"G";  // left by an earlier batch
    ui_.outDirAnswer.reset();

    Run(3, u"C:\\Work\\A.LOG");

    EXPECT_EQ(ui_.calls, std::vector<std::string>{"ChooseOutDir"});
    EXPECT_EQ(state_.FileCount, 0);
    EXPECT_EQ(Utf8(state_.LastDir), "c:\\work");
    EXPECT_EQ(Utf8(state_.OutDir), "d:\\old\\");
    EXPECT_EQ(drives_.Read(u"c:\\work\\a.log"), "x\r\n");
    EXPECT_FALSE(error_.IsPending());
}

TEST_F(FileOpenTest, OutputDirectoryEndsWithOneBackslash) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"c:\\", "c:\\"}, {u"c:\\out", "c:\\out\\"}, {u"c:\\out\\sub", "c:\\out\\sub\\"}};
    for (const auto& [choice, outDir] : cases) {
        SCOPED_TRACE(Utf8(choice));
        ui_.calls.clear();
        ui_.outDirAnswer = choice;

        Run(3, u"c:\\work\\*.none");

        EXPECT_EQ(Utf8(state_.OutDir), outDir);
        EXPECT_EQ(ui_.calls, (std::vector<std::string>{"ChooseOutDir", "SetBusy:true",
                                                       "ShowProgress:ﾍｯﾀﾞﾌｧｲﾙ作成", "RefreshMain",
                                                       "CloseProgress", "SetBusy:false"}));
    }
}

TEST_F(FileOpenTest, PreparesModesOneAndTwoWithoutTheDialog) {
    const std::pair<std::int16_t, std::string> cases[] = {{1, "WRDﾌｧｲﾙの修正"},
                                                          {2, "改行ｺｰﾄﾞの変更"}};
    for (const auto& [mode, caption] : cases) {
        SCOPED_TRACE(mode);
        ui_.calls.clear();
        state_.DirChoice.clear();
        state_.Mode = mode;

        core::xyz(ctx_);

        EXPECT_EQ(Utf8(state_.DirChoice), "G");
        EXPECT_EQ(ui_.calls, (std::vector<std::string>{"SetBusy:true", "ShowProgress:" + caption,
                                                       "RefreshMain"}));
    }
}

TEST_F(FileOpenTest, ProcessesNothingInAModeWithoutAnOperation) {
    Put(u"c:\\work\\a.txt");
    for (const std::int16_t mode : {0, 4, -1}) {
        SCOPED_TRACE(mode);
        ui_.calls.clear();
        state_.LastDir.clear();

        Run(mode, u"c:\\work\\a.txt");

        EXPECT_TRUE(ui_.calls.empty());
        EXPECT_EQ(Utf8(state_.LastDir), "c:\\work");
        EXPECT_EQ(drives_.List(u"c:\\work"), std::vector<std::string>{"a.txt"});
        EXPECT_TRUE(fs_.calls.empty());
    }
}

// --- failing window services --------------------------------------------------------------------

struct FailingCase {
    const char* name;
    std::int16_t mode;
    std::set<std::string> failing;
    std::vector<std::string> calls;
    bool stillPending;  // the report itself could not be shown
};

TEST_F(FileOpenTest, ReportsAFailedWindowServiceOnceAtTheEnd) {
    const std::string missing = NotFound("c:\\work\\x.txt");
    const FailingCase cases[] = {
        {"SetBusy",
         2,
         {"SetBusy"},
         {"SetBusy:true", "Beep", missing, "CloseProgress", "SetBusy:false", kScriptedFailure},
         false},
        {"ShowProgress",
         2,
         {"ShowProgress"},
         {"SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更", "Beep", missing, "CloseProgress",
          "SetBusy:false", kScriptedFailure},
         false},
        {"RefreshMain",
         1,
         {"RefreshMain"},
         {"SetBusy:true", "ShowProgress:WRDﾌｧｲﾙの修正", "RefreshMain", "Beep", missing,
          "CloseProgress", "SetBusy:false", kScriptedFailure},
         false},
        {"Beep", 2, {"Beep"}, Framed({"Beep", missing}, kScriptedFailure), false},
        {"CloseProgress", 2, {"CloseProgress"}, Framed({"Beep", missing}, kScriptedFailure), false},
        {"ShowMessage", 2, {"ShowMessage"}, Framed({"Beep", missing}, kScriptedFailure), true},
        {"ChooseOutDir", 3, {"ChooseOutDir"}, {"ChooseOutDir", kScriptedFailure}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.calls.clear();
        ui_.failing = c.failing;
        ui_.outDirAnswer = u"c:\\out";
        state_.DirChoice = u"G";
        error_.Clear();

        Run(c.mode, u"c:\\work\\x.txt");

        EXPECT_EQ(ui_.calls, c.calls);
        EXPECT_EQ(error_.IsPending(), c.stillPending);
    }
}

}  // namespace
