// SPDX-License-Identifier: MIT
// The batch that makes its rewrites durable a group at a time, through real files: the same
// results as the batch that syncs each file, the group's two syncs in their place, a group that
// never holds two files that would meet each other's backup, and a failed sync that no file is
// counted on.
#include "core/grouped_file_list_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch_fixture.h"

namespace {

using platform::ErrorNumber;
using testing_support::FaultyFileSystem;
using Op = FaultyFileSystem::Op;

class Results : public core::FileListObserver {
  public:
    void BeforeFile(std::size_t index) override {
        order.push_back("before " + std::to_string(index));
    }
    void AfterFile(std::size_t index, const core::FileResult& result) override {
        order.push_back("after " + std::to_string(index));
        results.push_back(result);
    }
    std::vector<std::string> order;
    std::vector<core::FileResult> results;
};

class GroupedBatchTest : public testing_support::BatchTest {
  protected:
    GroupedBatchTest() {
        state.Mode = 2;
        ctx.Rules.unchangedFirst = true;
    }

    // The names of the copies, the rewrites, the syncs and the deletes, in order.
    std::vector<std::string> DurabilitySteps() const {
        std::vector<std::string> steps;
        for (const std::string& call :
             faulty.Only({"CopyFile", "OpenRewrite", "SyncFileSystem", "DeleteFile"})) {
            steps.push_back(call.substr(0, call.find(':')));
        }
        return steps;
    }

    Results observer_;
};

TEST_F(GroupedBatchTest, CopiesAllThenSyncsThenRewritesAllThenSyncsThenDropsBackups) {
    drives.Write(u"c:\\w\\a.txt", "a\r");
    drives.Write(u"c:\\w\\b.txt", "b\r\n");
    drives.Write(u"c:\\w\\c.txt", "c\r");
    ui.keepBackup = false;

    ASSERT_TRUE(core::GroupedFileListBatch(ctx, {u"c:\\w\\a.txt", u"c:\\w\\b.txt", u"c:\\w\\c.txt"},
                                           observer_, {}));
    EXPECT_THAT(DurabilitySteps(),
                testing::ElementsAre("CopyFile", "CopyFile", "SyncFileSystem", "OpenRewrite",
                                     "OpenRewrite", "SyncFileSystem", "DeleteFile", "DeleteFile"));
    EXPECT_THAT(observer_.order, testing::ElementsAre("before 0", "before 1", "before 2", "after 0",
                                                      "after 1", "after 2"));
    EXPECT_EQ(drives.Read(u"c:\\w\\a.txt"), "a\r\n");
    EXPECT_EQ(drives.Read(u"c:\\w\\c.txt"), "c\r\n");
    EXPECT_FALSE(drives.Exists(u"c:\\w\\a.bak"));
    ASSERT_EQ(observer_.results.size(), 3U);
    EXPECT_EQ(observer_.results[0].status, core::FileStatus::Changed);
    EXPECT_FALSE(observer_.results[0].backup.has_value());
    EXPECT_EQ(observer_.results[1].status, core::FileStatus::Unchanged);
    EXPECT_EQ(observer_.results[2].changes, 1U);
    EXPECT_FALSE(error.IsPending());
}

// n.1.txt and n.2.txt share n.bak: the second begins a group of its own, after the first's backup
// has gone, as it would in a batch that finishes each file before the next. A full group, by
// count or by bytes, ends where its limit says.
TEST_F(GroupedBatchTest, FilesThatMeetAMembersBackupAndFullGroupsBeginTheNextGroup) {
    struct Case {
        const char* name;
        std::vector<std::u16string> files;
        core::GroupLimits limits;
        int groups;
    };
    const Case cases[] = {
        {"shared backup name", {u"c:\\w\\n.1.txt", u"c:\\w\\n.2.txt"}, {}, 2},
        {"count", {u"c:\\w\\a.txt", u"c:\\w\\b.txt", u"c:\\w\\c.txt"}, {2, 1 << 20}, 2},
        {"bytes", {u"c:\\w\\a.txt", u"c:\\w\\b.txt", u"c:\\w\\c.txt"}, {256, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A batch of its own over drives of its own.
        testing_support::BatchParts batch;
        batch.state.Mode = 2;
        batch.ctx.Rules.unchangedFirst = true;
        for (const std::u16string& file : c.files) batch.drives.Write(file, "x\r");
        batch.ui.keepBackup = false;
        Results observer;
        ASSERT_TRUE(core::GroupedFileListBatch(batch.ctx, c.files, observer, c.limits));
        EXPECT_EQ(batch.faulty.CountOf(Op::SyncFileSystem), 2 * c.groups);
        for (const core::FileResult& result : observer.results) {
            EXPECT_EQ(result.status, core::FileStatus::Changed);
        }
        for (const std::u16string& file : c.files) EXPECT_EQ(batch.drives.Read(file), "x\r\n");
    }
}

// The copies' sync fails: each copy is synced by itself; the file whose copy cannot be is not
// rewritten and keeps no copy, the other goes on. The rewrites' sync fails: each file is synced by
// itself; the one that cannot be fails with its backup, and every backup of the group stays.
TEST_F(GroupedBatchTest, AFailedSyncIsNeverCountedOn) {
    drives.Write(u"c:\\w\\a.txt", "a\r");
    drives.Write(u"c:\\w\\b.txt", "b\r");
    drives.Write(u"c:\\w\\c.txt", "c\r");
    ui.keepBackup = false;
    faulty.FailCall(Op::SyncFileSystem, 0, ErrorNumber::DiskFull);  // both of the group's
    faulty.FailCallOn(Op::SyncFile, u"c:\\w\\a.bak", 1, ErrorNumber::DiskFull);
    faulty.FailCallOn(Op::SyncFile, u"c:\\w\\b.txt", 1, ErrorNumber::DiskFull);

    ASSERT_TRUE(core::GroupedFileListBatch(ctx, {u"c:\\w\\a.txt", u"c:\\w\\b.txt", u"c:\\w\\c.txt"},
                                           observer_, {}));
    ASSERT_EQ(observer_.results.size(), 3U);
    EXPECT_EQ(observer_.results[0].status, core::FileStatus::Failed);
    EXPECT_EQ(drives.Read(u"c:\\w\\a.txt"), "a\r");
    EXPECT_FALSE(drives.Exists(u"c:\\w\\a.bak"));

    EXPECT_EQ(observer_.results[1].status, core::FileStatus::Failed);
    EXPECT_EQ(drives.Read(u"c:\\w\\b.bak"), "b\r");
    ASSERT_TRUE(observer_.results[1].backup.has_value());

    EXPECT_EQ(observer_.results[2].status, core::FileStatus::Changed);
    EXPECT_EQ(drives.Read(u"c:\\w\\c.txt"), "c\r\n");
    EXPECT_EQ(drives.Read(u"c:\\w\\c.bak"), "c\r");
    EXPECT_TRUE(observer_.results[2].backup.has_value());
    ASSERT_EQ(observer_.results[2].notes.size(), 1U);
    EXPECT_EQ(observer_.results[2].notes[0].kind, core::NoteKind::BackupKeptAfterFailedSync);
}

}  // namespace
