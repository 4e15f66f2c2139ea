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

#include "core/batch_fixture.h"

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

class FileListBatchTest : public testing_support::BatchTest {
  protected:
    Recorder recorder{ui};
};

TEST_F(FileListBatchTest, RunsEachPathAsItStandsBetweenTheBatchFrame) {
    drives.Write(u"c:\\w\\Case.txt", "upper\r");
    drives.Write(u"c:\\w\\case.txt", "lower\r");
    ui.keepBackup = false;
    state.Mode = 2;

    EXPECT_TRUE(core::FileListBatch(
        ctx, {u"c:\\w\\Case.txt", u"c:\\w\\gone.txt", u"c:\\w\\case.txt"}, recorder));
    EXPECT_THAT(
        ui.Only({"ShowProgress", "SetFileLine", "Beep", "ShowMessage", "CloseProgress", "SetBusy"}),
        ElementsAre("SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更",
                    "SetFileLine:変更中のﾌｧｲﾙ: c:\\w\\case.txt", "Beep",
                    "ShowMessage:「c:\\w\\gone.txt」\nファイルが見つかりません。|16|",
                    "SetFileLine:変更中のﾌｧｲﾙ: c:\\w\\case.txt", "CloseProgress", "SetBusy:false"));
    std::vector<std::string> observed;
    for (const std::string& call : ui.calls) {
        if (call.rfind("before", 0) == 0 || call.rfind("after", 0) == 0) observed.push_back(call);
    }
    EXPECT_THAT(observed,
                ElementsAre("before 0", "after 0", "before 1", "after 1", "before 2", "after 2"));
    EXPECT_EQ(drives.Read(u"c:\\w\\Case.txt"), "upper\r\n");
    EXPECT_EQ(drives.Read(u"c:\\w\\case.txt"), "lower\r\n");
    EXPECT_EQ(state.FileCount, 2);
    EXPECT_FALSE(error.IsPending());
}

TEST_F(FileListBatchTest, WithoutAnOutputDirectoryNothingRuns) {
    drives.Write(u"c:\\logs\\a.log", "x\r\n");
    state.Mode = 3;
    EXPECT_FALSE(core::FileListBatch(ctx, {u"c:\\logs\\a.log"}, recorder));
    EXPECT_THAT(ui.calls, ElementsAre("ChooseOutDir"));
}

}  // namespace
