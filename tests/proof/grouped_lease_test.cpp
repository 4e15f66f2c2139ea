// SPDX-License-Identifier: MIT
// A batch that holds a group of files at once, each under its own lease, on the real host: another
// program that opens one of them gets that file as it was, and only that file is left; the file
// being rewritten meanwhile is finished as if nothing had happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/grouped_file_list_batch.h"
#include "core/null_ui.h"
#include "support/line_fixtures.h"
#include "support/temp_drives.h"

namespace {

using testing_support::Crlf;

// Window services that call the test back each time a file's step begins.
class HookedUi : public core::NullUi {
  public:
    std::function<void()> onFileLine;
    void SetFileLine(const std::u16string&) override {
        if (onFileLine) onFileLine();
    }
};

class Results : public core::FileListObserver {
  public:
    void BeforeFile(std::size_t) override {}
    void AfterFile(std::size_t, const core::FileResult& result) override {
        results.push_back(result);
    }
    std::vector<core::FileResult> results;
};

TEST(GroupedLease, AnOpenOfOneFileOfTheGroupLeavesThatFileAloneAndNoOther) {
    testing_support::TempDrives drives;
    const std::string original = testing_support::NumberedLines(2000, "record ", "\r");
    drives.Write(u"c:\\a.txt", original);
    drives.Write(u"c:\\b.txt", original);
    core::RunState state;
    state.Mode = 2;
    HookedUi ui;
    ui.state = &state;
    ui.keepBackup = true;
    ui.outDirChoice = u"c:\\";
    // The steps begin with a and b copied, then a rewritten: b is opened as a's rewrite begins.
    int steps = 0;
    int opened = 0;
    ui.onFileLine = [&] {
        if (++steps != 3) return;
        // Without waiting, as the lease would make another program wait.
        const int fd = ::open(drives.Host(u"c:\\b.txt").c_str(), O_RDONLY | O_NONBLOCK);
        opened = fd >= 0 ? 1 : -1;
        if (fd >= 0) ::close(fd);
    };
    platform::PendingError error;
    core::BatchContext ctx{state, ui, drives.Fs(), error};
    ctx.Rules.unchangedFirst = true;
    Results observer;

    ASSERT_TRUE(core::GroupedFileListBatch(ctx, {u"c:\\a.txt", u"c:\\b.txt"}, observer, {}));
    EXPECT_EQ(opened, -1) << "the lease did not hold the other open back";
    ASSERT_EQ(observer.results.size(), 2U);
    EXPECT_EQ(observer.results[0].status, core::FileStatus::Changed);
    EXPECT_EQ(drives.Read(u"c:\\a.txt"), Crlf(original));
    EXPECT_EQ(drives.Read(u"c:\\a.bak"), original);
    EXPECT_EQ(observer.results[1].status, core::FileStatus::Failed);
    ASSERT_EQ(observer.results[1].failures.size(), 1U);
    EXPECT_EQ(observer.results[1].failures[0].reason, core::Reason::OpenedMeanwhile);
    EXPECT_EQ(drives.Read(u"c:\\b.txt"), original);
    EXPECT_FALSE(drives.Exists(u"c:\\b.bak")) << "the copy of a file given over stays";
}

}  // namespace
