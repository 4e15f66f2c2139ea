// SPDX-License-Identifier: MIT
// The batch over a fixed list of paths: the same frame of window services as the dialog's batch,
// the paths taken as they stand (letter case included: the file line shows both twins in lower
// case, as the batch shows every name, yet each is converted), the observer around every file,
// and a missing output directory that runs nothing.
#include "core/file_list_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace {

using testing::ElementsAre;

class Recorder : public core::FileListObserver {
  public:
    explicit Recorder(testing_support::ScriptedUi& ui) : ui_(ui) {}
    void BeforeFile(std::size_t index) override {
        ui_.calls.push_back("before " + std::to_string(index));
    }
    void AfterFile(std::size_t index, const core::FileResult& /*result*/) override {
        ui_.calls.push_back("after " + std::to_string(index));
    }

  private:
    testing_support::ScriptedUi& ui_;
};

class FileListBatchTest : public ::testing::Test {
  protected:
    testing_support::TempDrives drives_;
    core::RunState state_;
    testing_support::ScriptedUi ui_{state_};
    platform::PendingError error_;
    core::BatchContext ctx_{state_, ui_, drives_.Fs(), error_};
    Recorder recorder_{ui_};
};

TEST_F(FileListBatchTest, RunsEachPathAsItStandsBetweenTheBatchFrame) {
    drives_.Write(u"c:\\w\\Case.txt", "upper\r");
    drives_.Write(u"c:\\w\\case.txt", "lower\r");
    ui_.keepBackup = false;
    state_.Mode = 2;

    EXPECT_TRUE(core::FileListBatch(
        ctx_, {u"c:\\w\\Case.txt", u"c:\\w\\gone.txt", u"c:\\w\\case.txt"}, recorder_));
    EXPECT_THAT(
        ui_.Only(
            {"ShowProgress", "SetFileLine", "Beep", "ShowMessage", "CloseProgress", "SetBusy"}),
        ElementsAre("SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更",
                    "SetFileLine:変更中のﾌｧｲﾙ: c:\\w\\case.txt", "Beep",
                    "ShowMessage:「c:\\w\\gone.txt」\nファイルが見つかりません。|16|",
                    "SetFileLine:変更中のﾌｧｲﾙ: c:\\w\\case.txt", "CloseProgress", "SetBusy:false"));
    std::vector<std::string> observed;
    for (const std::string& call : ui_.calls) {
        if (call.rfind("before", 0) == 0 || call.rfind("after", 0) == 0) observed.push_back(call);
    }
    EXPECT_THAT(observed,
                ElementsAre("before 0", "after 0", "before 1", "after 1", "before 2", "after 2"));
    EXPECT_EQ(drives_.Read(u"c:\\w\\Case.txt"), "upper\r\n");
    EXPECT_EQ(drives_.Read(u"c:\\w\\case.txt"), "lower\r\n");
    EXPECT_EQ(state_.FileCount, 2);
    EXPECT_FALSE(error_.IsPending());
}

TEST_F(FileListBatchTest, WithoutAnOutputDirectoryNothingRuns) {
    drives_.Write(u"c:\\logs\\a.log", "x\r\n");
    state_.Mode = 3;
    EXPECT_FALSE(core::FileListBatch(ctx_, {u"c:\\logs\\a.log"}, recorder_));
    EXPECT_THAT(ui_.calls, ElementsAre("ChooseOutDir"));
}

}  // namespace
