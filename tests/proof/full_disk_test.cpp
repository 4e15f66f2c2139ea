// SPDX-License-Identifier: MIT
// Batches on a disk that runs out of space or refuses writes: a small tmpfs mounted by the test
// (root only; skipped with a message elsewhere). Whatever stage fails (the backup copy, the
// rewrite, the temporary header file) the user's original survives byte for byte, nothing the
// program did not mean to leave is left, the count says only what was done, and the failure is
// reported once, at the end of the batch, in a plain message that says what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/file_open.h"
#include "platform/cp932.h"
#include "platform/errors.h"
#include "proof_volume.h"
#include "support/dialog_selection.h"
#include "support/host_files.h"
#include "support/scripted_ui.h"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using testing_support::ReadHostFile;
using testing_support::ScriptedUi;
using testing_support::Selection;
using testing_support::Utf8;
using testing_support::WriteHostFile;

constexpr std::size_t kVolume = 64 * 1024;  // 16 pages

std::string Repeat(const std::string& line, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += line;
    return out;
}

struct Outcome {
    std::int16_t count = 0;
    std::vector<std::string> calls;
    std::optional<std::string> report;  // the text of the plain end-of-batch message
};

// One batch through the driver, drive c: on the volume and d: on an ordinary directory.
Outcome RunBatch(const fs::path& c, const fs::path& d, std::int16_t mode, std::u16string selection,
                 bool keep) {
    platform::HostFileSystem view(
        std::map<char16_t, std::string>{{u'c', c.string()}, {u'd', d.string()}});
    core::RunState state;
    state.Mode = mode;
    ScriptedUi ui(state);
    ui.keepBackup = keep;
    ui.outDirAnswer = u"c:\\out";
    platform::PendingError error;
    core::BatchContext ctx{state, ui, view, error};
    core::FileOpen(ctx, selection);
    Outcome out{state.FileCount, ui.calls, std::nullopt};
    const std::vector<std::string> messages = ui.Only({"ShowMessage"});
    for (const std::string& m : messages) {
        if (m.size() > 3 && m.compare(m.size() - 3, 3, "|0|") == 0) {
            EXPECT_FALSE(out.report) << "more than one end-of-batch report";
            out.report = m.substr(std::string("ShowMessage:").size(),
                                  m.size() - std::string("ShowMessage:").size() - 3);
        }
    }
    EXPECT_TRUE(error.IsPending() == false) << "the failure was not cleared by its report";
    if (out.report) {
        // The report is the very last thing the batch does, after the progress window closed.
        EXPECT_EQ(ui.calls.back().rfind("ShowMessage:", 0), 0u);
        const auto closed = std::find(ui.calls.begin(), ui.calls.end(), "CloseProgress");
        EXPECT_NE(closed, ui.calls.end());
    }
    return out;
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Description(ErrorNumber number) {
    return Utf8(platform::DescriptionOf(number));
}

// A refused write is told as such, whether the disk or only the file is write-protected.
bool SaysWriteRefused(const std::string& report) {
    return report.find("書き込み") != std::string::npos && report.find("禁止") != std::string::npos;
}

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = volume_.Mount(kVolume);
        if (!why.empty()) GTEST_SKIP() << why;
        other_ = volume_.Dir().parent_path() / (volume_.Dir().filename().string() + "-d");
        fs::create_directories(other_ / "logs");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(other_, ignored);
    }
    fs::path C(const std::string& name) const { return volume_.Dir() / name; }

    proof::Volume volume_;
    fs::path other_;
};

// A file whose backup or rewrite does not fit: the file is as it was, the backup is either not
// there or holds the original, and the batch says it changed nothing and why.
struct SpaceCase {
    const char* what;
    std::int16_t mode;
    std::string bytes;
    bool backupMade;  // the copy fits and the rewrite runs out; otherwise the copy runs out
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.what;
}

class SpaceStages : public FullDisk, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceStages, OriginalSurvivesAndTheFailureIsReported) {
    const SpaceCase& c = GetParam();
    WriteHostFile(C("doc.txt"), c.bytes);
    const Outcome out = RunBatch(volume_.Dir(), other_, c.mode, u"c:\\doc.txt", false);

    EXPECT_EQ(ReadHostFile(C("doc.txt")), c.bytes);
    if (c.backupMade) {
        // The rewrite failed after the file was emptied: the original is back in it, and the
        // backup that held it meanwhile stays.
        ASSERT_TRUE(fs::exists(C("doc.bak")));
        EXPECT_EQ(ReadHostFile(C("doc.bak")), c.bytes);
        EXPECT_EQ(Entries(volume_.Dir()), (std::vector<std::string>{"doc.bak", "doc.txt"}));
    } else {
        EXPECT_EQ(Entries(volume_.Dir()), std::vector<std::string>{"doc.txt"})
            << "a partial backup was left behind";
    }
    EXPECT_EQ(out.count, 0);
    ASSERT_TRUE(out.report) << "the failure was not reported";
    EXPECT_NE(out.report->find(Description(ErrorNumber::DiskFull)), std::string::npos)
        << *out.report;
}

// 16 pages: a 10-page file leaves no room for its copy; a 7-page file fits twice, but its
// rewrite grows it (CR alone becomes CR LF) past the pages left.
INSTANTIATE_TEST_SUITE_P(
    , SpaceStages,
    ::testing::Values(SpaceCase{"conversion_backup", 2, Repeat("a line of text\r", 2700), false},
                      SpaceCase{"conversion_rewrite", 2, Repeat("ab\r", 9557), true},
                      SpaceCase{"wrd_backup", 1, Repeat("@LOCATE(1,2)\r", 3100), false},
                      SpaceCase{"wrd_rewrite", 1, "@LOCATE(1,2)\r" + Repeat("a\r", 14000), true}),
    [](const auto& info) { return std::string(info.param.what); });

// A WRD file without a command needs neither a backup nor a rewrite, so a disk without room for
// either leaves it as it is and has nothing to report.
TEST_F(FullDisk, WrdFileWithoutCommandsNeedsNoRoom) {
    const std::string bytes = Repeat("a\r", 14300);
    WriteHostFile(C("doc.txt"), bytes);
    const Outcome out = RunBatch(volume_.Dir(), other_, 1, u"c:\\doc.txt", false);
    EXPECT_EQ(ReadHostFile(C("doc.txt")), bytes);
    EXPECT_EQ(Entries(volume_.Dir()), std::vector<std::string>{"doc.txt"});
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(out.report) << *out.report;
}

TEST_F(FullDisk, BatchCountsOnlyTheFilesThatWereConverted) {
    const std::string small = Repeat("small\r", 100);
    const std::string big = Repeat("a line of text\r", 2700);
    WriteHostFile(C("one.txt"), small);
    WriteHostFile(C("big.txt"), big);
    WriteHostFile(C("two.doc"), small);
    const Outcome out = RunBatch(volume_.Dir(), other_, 2,
                                 Selection(u"c:\\", {u"one.txt", u"big.txt", u"two.doc"}), false);

    const std::string converted = Repeat("small\r\n", 100);
    EXPECT_EQ(ReadHostFile(C("one.txt")), converted);
    EXPECT_EQ(ReadHostFile(C("big.txt")), big);
    EXPECT_EQ(ReadHostFile(C("two.doc")), converted);
    EXPECT_EQ(Entries(volume_.Dir()), (std::vector<std::string>{"big.txt", "one.txt", "two.doc"}));
    EXPECT_EQ(out.count, 2);
    ASSERT_TRUE(out.report);
    EXPECT_NE(out.report->find(Description(ErrorNumber::DiskFull)), std::string::npos);
}

TEST_F(FullDisk, HeaderBlockThatDoesNotFitGetsNoName) {
    fs::create_directory(C("out"));
    const std::string start = platform::cp932::Encode(u"補足説明：") + "\r\n";
    const std::string end = platform::cp932::Encode(u"－ダウンロード開始－") + "\r\n";
    const std::string log = start + "HUGE.LZH\r\n" + Repeat("x", 80 * 1024) + "\r\n" + end + start +
                            "SMALL.LZH\r\n" + end;
    WriteHostFile(other_ / "logs" / "nifty.log", log);
    const Outcome out = RunBatch(volume_.Dir(), other_, 3, u"d:\\logs\\nifty.log", false);

    EXPECT_EQ(ReadHostFile(other_ / "logs" / "nifty.log"), log);
    // The block that ran out of space never becomes a header file; the next one does.
    EXPECT_FALSE(fs::exists(C("out") / "HUGE.doc"));
    EXPECT_EQ(ReadHostFile(C("out") / "SMALL.doc"), "SMALL.LZH\r\n");
    ASSERT_TRUE(out.report);
    EXPECT_NE(out.report->find(Description(ErrorNumber::DiskFull)), std::string::npos);
}

// Refused writes: the whole volume read-only, or only the file (a read-only bind mount over it,
// so that its backup can still be made beside it).
struct RefusedCase {
    const char* what;
    std::int16_t mode;
    bool onlyTheFile;
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class RefusedWrites : public FullDisk, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrites, FileKeepsItsContentAndTheRefusalIsReported) {
    const RefusedCase& c = GetParam();
    const std::string bytes = "@LOCATE(1,2)\rsecond\r";
    WriteHostFile(C("doc.txt"), bytes);
    if (c.onlyTheFile) {
        volume_.MakeEntryReadOnly(C("doc.txt"));
    } else {
        volume_.MakeReadOnly();
    }
    const Outcome out = RunBatch(volume_.Dir(), other_, c.mode, u"c:\\doc.txt", false);

    EXPECT_EQ(ReadHostFile(C("doc.txt")), bytes);
    if (fs::exists(C("doc.bak"))) {
        EXPECT_EQ(ReadHostFile(C("doc.bak")), bytes);
    }
    EXPECT_EQ(out.count, 0) << "a file that could not be written was counted as changed";
    ASSERT_TRUE(out.report);
    EXPECT_TRUE(SaysWriteRefused(*out.report)) << *out.report;
}

INSTANTIATE_TEST_SUITE_P(, RefusedWrites,
                         ::testing::Values(RefusedCase{"conversion_volume", 2, false},
                                           RefusedCase{"conversion_file", 2, true},
                                           RefusedCase{"wrd_volume", 1, false},
                                           RefusedCase{"wrd_file", 1, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(FullDisk, ReadOnlyOutputDirectoryCreatesNothing) {
    fs::create_directory(C("out"));
    volume_.MakeReadOnly();
    const std::string log = platform::cp932::Encode(u"補足説明：") + "\r\nGAME.LZH\r\n" +
                            platform::cp932::Encode(u"－ダウンロード終了－") + "\r\n";
    WriteHostFile(other_ / "logs" / "nifty.log", log);
    const Outcome out = RunBatch(volume_.Dir(), other_, 3, u"d:\\logs\\nifty.log", false);

    EXPECT_EQ(ReadHostFile(other_ / "logs" / "nifty.log"), log);
    EXPECT_TRUE(Entries(C("out")).empty());
    ASSERT_TRUE(out.report);
    EXPECT_TRUE(SaysWriteRefused(*out.report)) << *out.report;
}

}  // namespace
