// SPDX-License-Identifier: MIT
// The rules that decide whether a rewrite works on a file, and the result value the file step
// hands a front end: which files are refused before anything is asked, copied or written, which
// backups a batch never replaces, and what the value says of each file.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/file_list_batch.h"
#include "core/file_result.h"
#include "core/operations.h"
#include "core/text_scan.h"
#include "rewrite_fixture.h"
#include "support/binary_files.h"
#include "support/header_logs.h"
#include "support/host_files.h"
#include "support/memory_files.h"
#include "support/write_lock.h"

namespace {

using namespace std::string_literals;
using core::FileResult;
using core::FileStatus;
using core::Reason;
using Strings = std::vector<std::string>;

using testing_support::BinaryFile;
using testing_support::kBinaryFiles;

// A file that is no text is refused before the question: it is asked nothing even though its
// backup name is taken, nothing is copied or written, it does not count, and 75 is pending.
struct ScanCase {
    const char* what;
    std::string bytes;
    bool utf16;
    bool binary;
    std::uint64_t contentEnd;
    std::uint64_t linesToEnd;
};

// The reading is the same however the reads cut the file: each case is read whole and in pieces
// of one, two and three bytes, so that CR LF, padding and units fall across the pieces.
TEST(TextScan, FindsNulsPaddingAndLineEndsWhereverTheReadsCutTheFile) {
    const ScanCase cases[] = {
        {"empty", "", false, false, 0, 0},
        {"CR LF throughout", "a\r\nb\r\n", false, false, 6, 0},
        {"lone CRs and a last line without end", "a\rb\rc", false, false, 5, 3},
        {"LF alone is text", "a\nb\n", false, false, 4, 1},
        {"a CR last", "a\r", false, false, 2, 1},
        {"padding of NUL and 0x1A in any mix", "a\r\n\x1a\0\x1a\0"s, false, false, 3, 0},
        {"padding after a lone CR", "a\r\0"s, false, false, 2, 1},
        {"0x1A inside the content is text", "a\x1a b\r\n"s, false, false, 6, 0},
        {"a NUL inside", "a\0b\r\n"s, false, true, 5, 0},
        {"a NUL first", "\0\0a"s, false, true, 3, 1},
        {"padding alone", "\0\x1a"s, false, false, 0, 0},
        {"UTF-16 mark alone", "\xFF\xFE", true, false, 2, 0},
        {"UTF-16 lines",
         "\xFF\xFE"
         "a\0\r\0\n\0b\0\r\0"s,
         true, false, 12, 1},
        {"UTF-16 padding units",
         "\xFF\xFE"
         "a\0\r\0\x1a\0\0\0"s,
         true, false, 6, 1},
        {"UTF-16 with a NUL unit inside",
         "\xFF\xFE"
         "a\0\0\0b\0"s,
         true, true, 8, 1},
        {"UTF-16 NUL bytes that are no NUL unit",
         "\xFF\xFE"
         "\0\x30\r\0"s,
         true, false, 6, 1},
        {"UTF-16 big-endian",
         "\xFE\xFF"
         "\0a\0\r\0\x1a"s,
         true, false, 6, 1},
    };
    for (const ScanCase& c : cases) {
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, testing_support::kNever}) {
            testing_support::MemoryInput input(c.bytes, chunk);
            const platform::ByteOrder order = c.bytes.starts_with("\xFE\xFF")
                                                  ? platform::ByteOrder::BigEndian
                                                  : platform::ByteOrder::LittleEndian;
            const core::TextScan scan =
                c.utf16 ? core::ScanUtf16Text(input, order) : core::ScanCp932Text(input);
            EXPECT_EQ(scan.binary, c.binary) << c.what << " / " << chunk;
            EXPECT_EQ(scan.contentEnd, c.contentEnd) << c.what << " / " << chunk;
            EXPECT_EQ(scan.linesToEnd, c.linesToEnd) << c.what << " / " << chunk;
            EXPECT_EQ(scan.size, c.bytes.size()) << c.what << " / " << chunk;
        }
    }
}

class FileRulesTest : public testing_support::RewriteTest {};

TEST_F(FileRulesTest, AFileThatIsNoTextIsRefusedBeforeAnythingIsAsked) {
    for (auto operation : {core::FileOpen1, core::FileOpen2}) {
        for (const BinaryFile& c : kBinaryFiles) {
            Put("song.txt", c.bytes);
            Put("song.bak", "older backup");
            error.Clear();
            ui.calls.clear();
            state.FileCount = 0;
            Run(operation, u"song.txt");
            EXPECT_EQ(Get("song.txt"), c.bytes) << c.what;
            EXPECT_EQ(Get("song.bak"), "older backup") << c.what;
            EXPECT_EQ(ui.Only({"AskYesNo"}), Strings{}) << c.what;
            EXPECT_EQ(state.FileCount, 0) << c.what;
            // The WRD fix refuses UTF-16 text by its mark already.
            const bool marked = c.bytes.starts_with("\xFF\xFE");
            EXPECT_EQ(PendingText(),
                      operation == core::FileOpen1 && marked
                          ? "75 UTF-16 のテキストファイルは変更できません。\nc:\\song.txt"
                          : "75 テキストファイルではないため変更できません。\nc:\\song.txt")
                << c.what;
        }
    }
}

// In UTF-16 the padding is made of units: the lines before it get CR LF, the padding nothing.
TEST_F(FileRulesTest, TheNewlineConversionLeavesUtf16PaddingByItsUnits) {
    ui.keepBackup = false;
    Put("u.txt",
        "\xFF\xFE"
        "a\0\r\0b\0\x1a\0\0\0"s);
    Run(core::FileOpen2, u"u.txt");
    EXPECT_EQ(Get("u.txt"),
              "\xFF\xFE"
              "a\0\r\0\n\0b\0\r\0\n\0\x1a\0\0\0"s);
    EXPECT_EQ(PendingText(), "none");
}

class BatchRulesTest : public testing_support::RewriteTest, public core::FileListObserver {
  protected:
    std::vector<FileResult> Batch(std::int16_t mode, const std::vector<std::u16string>& names,
                                  core::FileRuleOptions rules = {}) {
        state.Mode = mode;
        core::BatchContext ctx{state, ui, drives.Fs(), error};
        ctx.Rules = rules;
        std::vector<std::u16string> paths;
        for (const std::u16string& name : names) paths.push_back(u"c:\\" + name);
        results_.clear();
        core::FileListBatch(ctx, paths, *this);
        return results_;
    }

    void BeforeFile(std::size_t index) override {
        if (beforeFile) beforeFile(index);
    }
    void AfterFile(std::size_t, const FileResult& result) override { results_.push_back(result); }

    std::function<void(std::size_t)> beforeFile;

  private:
    std::vector<FileResult> results_;
};

std::vector<FileStatus> StatusesOf(const std::vector<FileResult>& results) {
    std::vector<FileStatus> statuses;
    for (const FileResult& result : results) statuses.push_back(result.status);
    return statuses;
}

// Block padding is no content, ESC and FF are text; --force works on any file as text, and the
// rules read the file by itself, so the terminal's order finds a converted file before asking.
TEST_F(BatchRulesTest, TheValueTellsWhatBecameOfEachFile) {
    Put("bin.txt", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s);
    Put("pad.txt", "esc \x1b[1m\x0c\rlast\x1a\0\0"s);
    Put("done.txt", "a\r\nb\r\n");
    Put("done.bak", "older backup");
    Put("taken.txt", "a\r");
    Put("taken.bak", "older backup");
    ui.keepBackup = true;
    ui.yesNoAnswers = {core::kAnswerNo};
    const std::vector<FileResult> results = Batch(
        core::mode::NewlineConversion,
        {u"bin.txt", u"pad.txt", u"done.txt", u"taken.txt", u"gone.txt"}, {.unchangedFirst = true});
    ASSERT_EQ(StatusesOf(results),
              (std::vector{FileStatus::Ignored, FileStatus::Changed, FileStatus::Unchanged,
                           FileStatus::Skipped, FileStatus::Failed}));
    EXPECT_EQ(results[0].reason, Reason::NotText);
    ASSERT_EQ(results[0].failures.size(), 1u);
    EXPECT_EQ(results[0].failures[0].number, platform::ErrorNumber::PathFileAccess);
    EXPECT_EQ(results[0].failures[0].paths[0].host, Host("bin.txt").string());
    EXPECT_EQ(Get("pad.txt"), "esc \x1b[1m\x0c\r\nlast\r\n\x1a\0\0"s);
    EXPECT_EQ(results[1].changes, 2u);
    ASSERT_TRUE(results[1].backup.has_value());
    EXPECT_EQ(results[1].backup->host, Host("pad.bak").string());
    EXPECT_EQ(Get("done.bak"), "older backup");
    EXPECT_EQ(results[3].reason, Reason::BackupExists);
    EXPECT_EQ(results[3].backup->host, Host("taken.bak").string());
    EXPECT_EQ(results[4].failures[0].reason, Reason::NotFound);

    const std::vector<FileResult> forced =
        Batch(core::mode::NewlineConversion, {u"bin.txt"}, {.binaryAllowed = true});
    EXPECT_EQ(StatusesOf(forced), std::vector{FileStatus::Changed});
    EXPECT_EQ(Get("bin.txt"), "\x89PNG\r\n\x1A\n\0\0\0\r\nIHDR\r\n"s);
}

// readme.txt, readme.doc and README.TXT share readme.bak, n.1.txt and n.2.txt share n.bak: a Yes
// to the question never costs the first file's only copy of its old content.
TEST_F(BatchRulesTest, ABackupThisBatchMadeIsNeverReplacedByALaterFile) {
    Put("readme.txt", "first\r");
    Put("readme.doc", "second\r");
    Put("README.TXT", "third\r");
    Put("n.1.txt", "one\r");
    Put("n.2.txt", "two\r");
    ui.keepBackup = true;
    ui.yesNoAnswers = {core::kAnswerYes, core::kAnswerYes, core::kAnswerYes};
    const std::vector<FileResult> results =
        Batch(core::mode::NewlineConversion,
              {u"readme.txt", u"readme.doc", u"README.TXT", u"n.1.txt", u"n.2.txt"});
    ASSERT_EQ(StatusesOf(results),
              (std::vector{FileStatus::Changed, FileStatus::Failed, FileStatus::Failed,
                           FileStatus::Changed, FileStatus::Failed}));
    EXPECT_EQ(Get("readme.bak"), "first\r");
    EXPECT_EQ(Get("n.bak"), "one\r");
    EXPECT_EQ(Get("readme.doc"), "second\r");
    EXPECT_EQ(Get("README.TXT"), "third\r");
    EXPECT_EQ(Get("n.2.txt"), "two\r");
    EXPECT_EQ(ui.Only({"AskYesNo"}), Strings{}) << "nothing to ask: the rule refuses first";
    EXPECT_EQ(state.FileCount, 2);
    const core::FileFailure& refusal = results[2].failures.at(0);
    EXPECT_EQ(refusal.reason, Reason::BackupOfThisBatch);
    EXPECT_EQ(refusal.number, platform::ErrorNumber::FileExists);
    EXPECT_EQ(refusal.paths.at(2).drive, u"c:\\readme.txt") << "names whose backup holds it";
    EXPECT_NE(refusal.description.find(u"c:\\readme.txt"), std::u16string::npos);

    // Without kept backups each file's backup is gone before the next one needs the name.
    for (const char* name : {"readme.txt", "readme.doc", "readme.bak", "n.1.txt", "n.bak"}) {
        Put(name, "again\r");
    }
    std::remove(Host("readme.bak").c_str());
    std::remove(Host("n.bak").c_str());
    ui.keepBackup = false;
    EXPECT_EQ(StatusesOf(Batch(core::mode::NewlineConversion,
                               {u"readme.txt", u"readme.doc", u"n.1.txt", u"n.2.txt"})),
              std::vector<FileStatus>(4, FileStatus::Changed));
}

// A backup another program made while the batch ran is kept, even with a Yes ready; one from
// before the batch is asked about as always.
TEST_F(BatchRulesTest, ABackupChangedSinceTheBatchBeganIsNeverReplaced) {
    Put("old.txt", "a\r");
    Put("old.bak", "from before");
    Put("new.txt", "b\r");
    beforeFile = [&](std::size_t index) {
        if (index == 1) Put("new.bak", "another run's fresh backup");
    };
    ui.yesNoAnswers = {core::kAnswerYes, core::kAnswerYes};
    const std::vector<FileResult> results =
        Batch(core::mode::NewlineConversion, {u"old.txt", u"new.txt"});
    EXPECT_EQ(StatusesOf(results), (std::vector{FileStatus::Changed, FileStatus::Failed}));
    EXPECT_EQ(results[1].failures.at(0).reason, Reason::BackupChangedNow);
    EXPECT_EQ(Get("new.bak"), "another run's fresh backup");
    EXPECT_EQ(Get("new.txt"), "b\r");
    EXPECT_EQ(ui.Only({"AskYesNo"}).size(), 1u);
}

// Files whose backup could never be made, or that may not be written, are refused before the
// question and the copy, so no backup of theirs is left behind whatever the keep box says.
TEST_F(BatchRulesTest, WhatCannotBeBackedUpOrWrittenIsRefusedFirst) {
    Put("aux.txt", "a\r");
    Put("con.txt", "c\r");
    Put("a|b.txt", "p\r");
    Put("locked.txt", "l\r");
    Put("locked.bak", "older backup");
    const std::string locked = Host("locked.txt").string();
    if (!testing_support::LockAgainstWriting(locked)) {
        GTEST_SKIP() << "root writes any file, and this one cannot be locked";
    }
    ui.keepBackup = false;
    const std::vector<FileResult> results =
        Batch(core::mode::NewlineConversion, {u"aux.txt", u"con.txt", u"a|b.txt", u"locked.txt"});
    testing_support::ReleaseWriteLock(locked);
    ASSERT_EQ(StatusesOf(results), std::vector<FileStatus>(4, FileStatus::Failed));
    const Reason expected[] = {Reason::BackupNameRefused, Reason::BackupNameRefused,
                               Reason::BackupNameRefused, Reason::NotWritable};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i].failures.at(0).reason, expected[i]) << i;
    }
    EXPECT_EQ(results[3].failures[0].number, platform::ErrorNumber::PermissionDenied);
    EXPECT_EQ(Names(), (Strings{"aux.txt", "a|b.txt", "con.txt", "locked.bak", "locked.txt"}));
    EXPECT_EQ(Get("locked.bak"), "older backup");
    EXPECT_EQ(ui.Only({"AskYesNo"}), Strings{});
}

// Every failure of one file is in its value, not only the last: a log whose three blocks are
// named as no file can be.
TEST_F(BatchRulesTest, EveryFailureOfAFileIsInItsValue) {
    const std::string log = testing_support::LogOfBlocksNaming({"CON.LZH", "NUL.LZH", "A\"B.LZH"});
    Put("talk.log", log);
    std::filesystem::create_directories(Host("out"));
    ui.outDirAnswer = u"c:\\out";
    const std::vector<FileResult> results = Batch(core::mode::HeaderFiles, {u"talk.log"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, FileStatus::Failed);
    ASSERT_EQ(results[0].failures.size(), 3u);
    for (const core::FileFailure& failure : results[0].failures) {
        EXPECT_EQ(failure.paths.at(0).host, Host("talk.log").string());
    }
}

}  // namespace
