// SPDX-License-Identifier: MIT
// Whole batches on real files while the entries change under them, as on a host where names differ
// only in case, any entry can be a link and other programs save files while a batch runs. After
// each: nothing but the chosen file is written (nothing outside the drive, no other program's
// save), the user's newest content is in the file or its backup, and the report tells the truth.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/file_open.h"
#include "core/header_temp_file.h"
#include "platform/cp932.h"
#include "support/dialog_selection.h"
#include "support/host_files.h"
#include "support/scripted_ui.h"
#include "support/swapping_file_system.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadHostFile;
using testing_support::ScriptedUi;
using testing_support::Selection;
using testing_support::SwappingFileSystem;
using testing_support::TempDrives;
using testing_support::Utf8;
using testing_support::WriteHostFile;
using Strings = std::vector<std::string>;

// Window services whose progress bar can run a test's swap in the middle of a file.
class SwappingUi : public ScriptedUi {
  public:
    using ScriptedUi::ScriptedUi;
    // Left empty, this makes the bar behave exactly as in ScriptedUi. When set, it runs on the
    // batch's own thread from inside SetBar, so whatever it does to the files happens while the
    // batch is between two of its own steps.
    std::function<void(std::int16_t)> atBar;
    void SetBar(std::int16_t percent) override {
        ScriptedUi::SetBar(percent);
        if (atBar) atBar(percent);
    }
};

// What a finished batch leaves to check. RunBatch copies it out because the run state and the
// scripted UI it comes from are gone once that function returns.
struct BatchOutcome {
    std::int16_t count = 0;
    std::string report;  // the end-of-batch report; empty when there was none
    // The last list of failures handed to the UI, or empty when none was handed over.
    std::vector<std::u16string> failures;
    Strings questions;
    Strings fileLines;
    std::u16string lastDir;
    // Read after FileOpen has returned, so true means the batch left its progress window open.
    bool progressOpen = false;
};

// The defaults matter: a test that passes {} gets mode 2, the newline conversion, with backups not
// kept and no answer queued for a yes/no question.
struct Batch {
    std::int16_t mode = 2;
    bool keep = false;
    std::deque<std::int16_t> answers;
    std::function<void(std::int16_t)> atBar;
};

// Runs one whole batch through core::FileOpen, with the UI scripted from `batch` and the file
// system given by the caller. Tests pass either the plain temporary drives or a SwappingFileSystem
// wrapped around them, and judge the result by the returned outcome together with the files on
// disk.
BatchOutcome RunBatch(platform::FileSystem& fs, const std::u16string& selection, Batch batch) {
    core::RunState state;
    state.Mode = batch.mode;
    SwappingUi ui(state);
    ui.keepBackup = batch.keep;
    ui.yesNoAnswers = std::move(batch.answers);
    // The tests of mode 3 rely on this directory: they expect wp_hed.tmp in c:\out.
    ui.outDirAnswer = u"c:\\out";
    ui.atBar = std::move(batch.atBar);
    platform::PendingError error;
    core::BatchContext ctx{state, ui, fs, error};
    std::u16string name = selection;
    core::FileOpen(ctx, name);
    BatchOutcome out;
    out.count = state.FileCount;
    for (const std::string& m : ui.Only({"ShowMessage"})) {
        // Among the recorded ShowMessage calls, only one that ends in "|0|" counts as the report,
        // and the last such call wins. The size test comes first because m.size() - 3 would wrap
        // around for a shorter string and make compare throw.
        if (m.size() > 3 && m.compare(m.size() - 3, 3, "|0|") == 0) out.report = m;
    }
    // back() on an empty list is undefined, so a batch without reported failures leaves `failures`
    // empty.
    if (!ui.reportedFailures.empty()) out.failures = ui.reportedFailures.back();
    out.questions = ui.Only({"AskYesNo"});
    out.fileLines = ui.Only({"SetFileLine"});
    out.lastDir = state.LastDir;
    out.progressOpen = ui.progressShown;
    return out;
}

// The recorded UI texts are byte strings, so the UTF-16 part is converted to UTF-8 before the
// search.
bool Has(const std::string& text, const std::u16string& part) {
    return text.find(Utf8(part)) != std::string::npos;
}

// Puts `from` in place of `to` in one step, as an editor saves a new version.
void RenameOver(const fs::path& from, const fs::path& to) {
    // On a POSIX host the name now leads to another inode, while a descriptor opened earlier still
    // refers to the old one. That difference between name and open file is what the swap tests
    // depend on.
    fs::rename(from, to);
}

// The old entry has to go first, since create_symlink fails when the name exists. For a moment
// there is no entry at all, which is harmless here because the hooks run synchronously inside the
// batch.
void LinkInPlaceOf(const fs::path& target, const fs::path& at) {
    fs::remove(at);
    fs::create_symlink(target, at);
}

// --- names that differ only in letter case ----------------------------------------------------

struct TwinCase {
    const char* what;
    std::int16_t mode;
    std::u16string upper, lower;
    std::string upperBytes, lowerBytes;  // before
    std::string upperDone, lowerDone;    // after
    // True selects the directory with *.*, false names both files in the selection; both ways must
    // find the two twins.
    bool pattern;
};

// GoogleTest finds this overload through the argument's type and prints the short name in place of
// the raw bytes of the struct.
void PrintTo(const TwinCase& c, std::ostream* os) {
    *os << c.what;
}

class CaseTwins : public ::testing::TestWithParam<TwinCase> {};

// The two files have different contents, so processing one of them twice, or writing one's result
// to the other, shows up in the bytes. In the WRD case, @LOCATE(1,2) must become @LOCATE(2;1) in
// the upper-case file and @LOCATE(3,4) must become @LOCATE(4;3) in the lower-case one.
TEST_P(CaseTwins, EachIsProcessedOnceUnderItsOwnName) {
    const TwinCase& c = GetParam();
    TempDrives drives;
    drives.Write(u"c:\\Work\\" + c.upper, c.upperBytes);
    drives.Write(u"c:\\Work\\" + c.lower, c.lowerBytes);
    const std::u16string selection =
        c.pattern ? u"c:\\Work\\*.*" : Selection(u"c:\\Work", {c.upper, c.lower});
    const BatchOutcome out = RunBatch(drives.Fs(), selection, {c.mode, false, {}, nullptr});

    EXPECT_EQ(drives.Read(u"c:\\Work\\" + c.upper), c.upperDone);
    EXPECT_EQ(drives.Read(u"c:\\Work\\" + c.lower), c.lowerDone);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.report, "");
    // Shown and remembered as the batch always shows names: in lower case.
    const std::string line = "SetFileLine:変更中のﾌｧｲﾙ: " + Utf8(u"c:\\work\\" + c.lower);
    // Both names turn into the same text in lower case, so the same line is expected twice, once
    // for each file.
    EXPECT_EQ(out.fileLines, (Strings{line, line}));
    EXPECT_EQ(Utf8(out.lastDir), "c:\\work");
    // The exact listing also proves that both names kept their case and that no backup stayed
    // behind.
    EXPECT_EQ(drives.List(u"c:\\Work"), (Strings{Utf8(c.upper), Utf8(c.lower)}));
}

INSTANTIATE_TEST_SUITE_P(
    , CaseTwins,
    ::testing::Values(TwinCase{"conversion", 2, u"README.TXT", u"readme.txt", "UPPER\r", "lower\r",
                               "UPPER\r\n", "lower\r\n", false},
                      TwinCase{"wrd_fix", 1, u"SONG.WRD", u"song.wrd", "@LOCATE(1,2)\r",
                               "@LOCATE(3,4)\r", "@LOCATE(2;1)\r\n", "@LOCATE(4;3)\r\n", false},
                      TwinCase{"conversion_by_pattern", 2, u"README.TXT", u"readme.txt", "UPPER\r",
                               "lower\r", "UPPER\r\n", "lower\r\n", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CaseTwinsByAnotherName, AreRefusedRatherThanGuessed) {
    TempDrives drives;
    drives.Write(u"c:\\w\\README.TXT", "UPPER\r");
    drives.Write(u"c:\\w\\readme.txt", "lower\r");
    // Readme.txt equals neither entry exactly but matches both when case is ignored, so there is
    // no single file it could mean.
    const BatchOutcome out = RunBatch(drives.Fs(), u"c:\\w\\Readme.txt", {});
    EXPECT_EQ(drives.Read(u"c:\\w\\README.TXT"), "UPPER\r");
    EXPECT_EQ(drives.Read(u"c:\\w\\readme.txt"), "lower\r");
    EXPECT_EQ(drives.List(u"c:\\w"), (Strings{"README.TXT", "readme.txt"}));
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(Has(out.report, u"大文字と小文字")) << out.report;
}

// --- a file that is its own backup by identity ------------------------------------------------

TEST(OwnBackupByIdentity, IsRefusedBeforeTheQuestionAndNothingIsLost) {
    // The two links differ in what gives them away: a symbolic link leads to the path of a.bak,
    // while a hard link is an ordinary entry that shares only its inode with a.bak.
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        TempDrives drives;
        drives.Write(u"c:\\w\\a.bak", "precious\r");
        if (symbolic) {
            fs::create_symlink(drives.Host(u"c:\\w\\a.bak"), drives.Host(u"c:\\w\\a.txt"));
        } else {
            fs::create_hard_link(drives.Host(u"c:\\w\\a.bak"), drives.Host(u"c:\\w\\a.txt"));
        }
        // A yes is queued so that a question, if one came, would be agreed to. The empty list of
        // questions below then shows that the refusal came first.
        const BatchOutcome out =
            RunBatch(drives.Fs(), u"c:\\w\\a.txt", {2, false, {core::kAnswerYes}, {}});
        EXPECT_EQ(drives.Read(u"c:\\w\\a.bak"), "precious\r");
        EXPECT_EQ(drives.Read(u"c:\\w\\a.txt"), "precious\r");
        EXPECT_EQ(out.questions, Strings{});
        EXPECT_EQ(out.count, 0);
        EXPECT_TRUE(Has(out.report, u"バックアップファイルと同じ名前のファイルは変更できません。"))
            << out.report;
    }
}

// --- the entry swapped while the file is worked on ----------------------------------------------

enum class Swap { RenameOver, Link };
// The points at which the entry is swapped: just before the first rewrite, at the first write of
// it, or just before the second rewrite, which puts the original back.
enum class Moment { BackupMade, DuringRewrite, DuringPutBack };

struct SwapCase {
    const char* what;
    Swap swap;
    Moment moment;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.what;
}

class SwappedEntry : public ::testing::TestWithParam<SwapCase> {};

// One entry is swapped at the chosen moment, either for the user's new save or for a link to a
// file on another drive. Whatever the moment, the batch must leave the swapped-in file alone, keep
// the original in doc.bak and count nothing as done.
TEST_P(SwappedEntry, NeverRedirectsAWrite) {
    const SwapCase& c = GetParam();
    TempDrives drives;
    const std::string original = "old line\rsecond\r";
    drives.Write(u"c:\\w\\doc.txt", original);
    drives.Write(u"c:\\w\\newsave.tmp", "the user's new save\r");
    drives.Write(u"d:\\outside.txt", "outside the drive\r");
    const fs::path doc = drives.Host(u"c:\\w\\doc.txt");
    bool swapped = false;
    // The flag lets the swap happen once. It also serves the assertion after the batch that the
    // swap took place at all.
    const auto swap = [&] {
        if (swapped) return;
        swapped = true;
        if (c.swap == Swap::RenameOver) {
            RenameOver(drives.Host(u"c:\\w\\newsave.tmp"), doc);
        } else {
            LinkInPlaceOf(drives.Host(u"d:\\outside.txt"), doc);
        }
    };
    SwappingFileSystem swapping(drives.Fs());
    int rewrites = 0;
    // The hook is told the name of each step before it runs. Counting RewriteInPlace tells the
    // conversion, number 1, from the put-back, number 2.
    swapping.before = [&](const std::string& step, const std::u16string&) {
        if (step != "RewriteInPlace") return;
        ++rewrites;
        if (c.moment == Moment::BackupMade && rewrites == 1) swap();
        if (c.moment == Moment::DuringPutBack && rewrites == 2) swap();
    };
    if (c.moment == Moment::DuringRewrite) swapping.onFirstWrite = swap;
    // The put-back happens only after a rewrite that failed, so the first finish is made to fail;
    // otherwise the second RewriteInPlace, and with it the swap, would not come.
    if (c.moment == Moment::DuringPutBack) swapping.failFinishes = 1;

    const BatchOutcome out = RunBatch(swapping, u"c:\\w\\doc.txt", {2, false, {}, {}});

    // Without this check a hook that was never reached would let the case pass without testing
    // anything.
    ASSERT_TRUE(swapped);
    EXPECT_EQ(drives.Read(u"d:\\outside.txt"), "outside the drive\r");
    if (c.swap == Swap::RenameOver) {
        EXPECT_EQ(ReadHostFile(doc), "the user's new save\r");
    } else {
        // Reading through the link would give the outside file, whose content is checked above, so
        // here it is enough that the link itself is still in place.
        EXPECT_TRUE(fs::is_symlink(doc));
    }
    // The batch was told not to keep backups, yet this one must stay: after the swap it holds the
    // only copy of the original under a name.
    EXPECT_EQ(drives.Read(u"c:\\w\\doc.bak"), original);
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(Has(out.report, u"c:\\w\\doc.bak")) << "the report must say where the content is";
}

INSTANTIATE_TEST_SUITE_P(
    , SwappedEntry,
    ::testing::Values(SwapCase{"rename_after_backup", Swap::RenameOver, Moment::BackupMade},
                      SwapCase{"link_after_backup", Swap::Link, Moment::BackupMade},
                      SwapCase{"rename_during_rewrite", Swap::RenameOver, Moment::DuringRewrite},
                      SwapCase{"link_during_rewrite", Swap::Link, Moment::DuringRewrite},
                      SwapCase{"rename_during_put_back", Swap::RenameOver, Moment::DuringPutBack},
                      SwapCase{"link_during_put_back", Swap::Link, Moment::DuringPutBack}),
    [](const auto& info) { return std::string(info.param.what); });

// --- header files -------------------------------------------------------------------------------

const std::string kStart = platform::cp932::Encode(u"補足説明：") + "\r\n";
const std::string kEnd = platform::cp932::Encode(u"－ダウンロード開始－") + "\r\n";

std::string Block(const std::string& name, int lines) {
    std::string block = kStart + name + "\r\n";
    for (int i = 0; i < lines; ++i) block += "line " + std::to_string(i) + "\r\n";
    return block + kEnd;
}

// Another program's file takes the place of wp_hed.tmp while mode 3 is still reading the log. The
// batch must not rename that file to a header name, nor delete or change it, and must report
// something.
TEST(HeaderTempFileSwapped, TheOtherFileIsNeverNamedAsAHeaderFile) {
    TempDrives drives;
    drives.MakeDir(u"c:\\out");
    const std::string log = Block("GAME.LZH", 200);
    drives.Write(u"d:\\logs\\a.log", log);
    drives.Write(u"c:\\intruder", "another program's file\r");
    bool swapped = false;
    Batch batch{3, false, {}, nullptr};
    batch.atBar = [&](std::int16_t percent) {
        // The swap waits for the first bar value of 50 or more. The flag stops a second attempt,
        // which would throw because the intruder file has already been moved.
        if (swapped || percent < 50) return;
        swapped = true;
        RenameOver(drives.Host(u"c:\\intruder"), drives.Host(u"c:\\out\\wp_hed.tmp"));
    };
    // RunBatch takes its own copy of `batch`, but the lambda holds `swapped` by reference, so the
    // flag tested next is the one the hook set.
    const BatchOutcome out = RunBatch(drives.Fs(), u"d:\\logs\\a.log", batch);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(drives.Read(u"d:\\logs\\a.log"), log);
    EXPECT_EQ(drives.List(u"c:\\out"), Strings{"wp_hed.tmp"});
    EXPECT_EQ(drives.Read(u"c:\\out\\wp_hed.tmp"), "another program's file\r");
    EXPECT_NE(out.report, "");
}

// In mode 3 the log would be read from the very file the batch writes its temporary output to. The
// hard link repeats this under another directory and name, where comparing paths would not reveal
// it.
TEST(LogThatIsTheTempFile, IsRefusedAndKeepsEveryByte) {
    for (const bool viaLink : {false, true}) {
        SCOPED_TRACE(viaLink ? "a hard link to it chosen" : "wp_hed.tmp itself chosen");
        TempDrives drives;
        const std::string log = Block("GAME.LZH", 3) + Block("TOOL.LZH", 2);
        drives.Write(u"c:\\out\\wp_hed.tmp", log);
        std::u16string chosen = u"c:\\out\\wp_hed.tmp";
        if (viaLink) {
            drives.MakeDir(u"c:\\logs");
            fs::create_hard_link(drives.Host(chosen), drives.Host(u"c:\\logs\\a.log"));
            chosen = u"c:\\logs\\a.log";
        }
        const BatchOutcome out = RunBatch(drives.Fs(), chosen, {3, false, {}, {}});
        EXPECT_EQ(drives.Read(u"c:\\out\\wp_hed.tmp"), log);
        EXPECT_EQ(drives.List(u"c:\\out"), Strings{"wp_hed.tmp"});
        EXPECT_EQ(out.count, 0);
        EXPECT_TRUE(Has(out.report, std::u16string(core::kLogIsTempFile))) << out.report;
    }
}

// --- dates and unchanged bytes ------------------------------------------------------------------

struct FileMark {
    ino_t inode;
    struct timespec mtime;
    mode_t mode;
};

FileMark MarkOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    // The mask keeps the permission bits and the set-user-ID, set-group-ID and sticky bits, and
    // drops the file type, so the mode can be compared with plain octal values such as 0640.
    return {st.st_ino, st.st_mtim, st.st_mode & 07777};
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Gives the file a fixed time far in the past, so that a later write would visibly move it. The
// first entry is the access time, the second the modification time; its nanoseconds, 123456789,
// expose a copy that keeps only whole seconds or microseconds.
void MakeOld(const fs::path& p, mode_t mode) {
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    const struct timespec times[2] = {{1000000000, 5}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

TEST(Dates, TheBackupKeepsTheOriginalsTimeAndMode) {
    TempDrives drives;
    drives.Write(u"c:\\w\\doc.txt", "a\rb\r");
    MakeOld(drives.Host(u"c:\\w\\doc.txt"), 0640);
    const FileMark before = MarkOf(drives.Host(u"c:\\w\\doc.txt"));
    const BatchOutcome out = RunBatch(drives.Fs(), u"c:\\w\\doc.txt", {2, true, {}, {}});
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(drives.Read(u"c:\\w\\doc.txt"), "a\r\nb\r\n");
    const FileMark backup = MarkOf(drives.Host(u"c:\\w\\doc.bak"));
    EXPECT_TRUE(SameTime(backup.mtime, before.mtime));
    EXPECT_EQ(backup.mode, 0640u);
}

// Count and backup go together in these cases: the file already in CR LF counts as processed and
// gets its backup, while the WRD files without a command to fix count as 0 and leave none. None of
// them may be written.
TEST(Dates, AFileWhoseBytesStayTheSameIsNotWritten) {
    struct Case {
        const char* what;
        std::int16_t mode;
        std::string bytes;
        std::int16_t count;
        Strings names;  // in the directory afterwards, with the backup kept
    };
    const Case cases[] = {
        {"already converted", 2, "a\r\nb\r\n", 1, {"doc.bak", "doc.txt"}},
        {"wrd without commands, cr", 1, "text\r@SOUND(1)\r", 0, {"doc.txt"}},
        {"wrd without commands, lf", 1, "text\n@LOCATE(1;2)\n", 0, {"doc.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives drives;
        drives.Write(u"c:\\w\\doc.txt", c.bytes);
        MakeOld(drives.Host(u"c:\\w\\doc.txt"), 0600);
        const FileMark before = MarkOf(drives.Host(u"c:\\w\\doc.txt"));
        const BatchOutcome out = RunBatch(drives.Fs(), u"c:\\w\\doc.txt", {c.mode, true, {}, {}});
        const FileMark after = MarkOf(drives.Host(u"c:\\w\\doc.txt"));
        EXPECT_EQ(drives.Read(u"c:\\w\\doc.txt"), c.bytes);
        // The same inode and the same time together rule out both a replacement by an identical
        // new file and a rewrite with identical bytes.
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_TRUE(SameTime(after.mtime, before.mtime));
        EXPECT_EQ(out.count, c.count);
        EXPECT_EQ(out.report, "");
        EXPECT_EQ(drives.List(u"c:\\w"), c.names);
    }
}

// --- exceptions and the list of failures --------------------------------------------------------

TEST(OutOfMemoryInAFile, PutsItBackKeepsTheBackupAndTheBatchGoesOn) {
    TempDrives drives;
    drives.Write(u"c:\\w\\a.txt", "first\rfile\r");
    drives.Write(u"c:\\w\\b.txt", "second\r");
    SwappingFileSystem swapping(drives.Fs());
    // The exception comes at the first write, when a.bak already exists. It is thrown once, so the
    // put-back and the second file can go through.
    swapping.onFirstWrite = [] { throw std::bad_alloc(); };
    const BatchOutcome out = RunBatch(swapping, Selection(u"c:\\w", {u"a.txt", u"b.txt"}), {});
    EXPECT_EQ(drives.Read(u"c:\\w\\a.txt"), "first\rfile\r");
    // This backup stays although the default batch does not keep backups, because its file failed.
    EXPECT_EQ(drives.Read(u"c:\\w\\a.bak"), "first\rfile\r");
    EXPECT_EQ(drives.Read(u"c:\\w\\b.txt"), "second\r\n");
    EXPECT_EQ(out.count, 1);
    EXPECT_FALSE(out.progressOpen);
    EXPECT_TRUE(Has(out.report, u"メモリが不足しています。")) << out.report;
}

// The WRD fix reads a file once before it makes the backup; memory that runs out there leaves the
// file alone, without a backup.
TEST(OutOfMemoryInAFile, BeforeTheBackupLeavesItAlone) {
    TempDrives drives;
    drives.Write(u"c:\\w\\a.wrd", "@LOCATE(1,2)\r");
    drives.Write(u"c:\\w\\b.wrd", "@LOCATE(3,4)\r");
    SwappingFileSystem swapping(drives.Fs());
    bool thrown = false;
    swapping.before = [&](const std::string& step, const std::u16string&) {
        // std::exchange returns the old value, so the first ReadFromStart throws and the later
        // ones pass; b.wrd is then read and fixed normally.
        if (step == "ReadFromStart" && !std::exchange(thrown, true)) throw std::bad_alloc();
    };
    const BatchOutcome out =
        RunBatch(swapping, Selection(u"c:\\w", {u"a.wrd", u"b.wrd"}), {1, false, {}, {}});
    // a.wrd failed before a backup was made, and the backup of b.wrd is not kept after success, so
    // only the two chosen files remain.
    EXPECT_EQ(drives.List(u"c:\\w"), (Strings{"a.wrd", "b.wrd"}));
    EXPECT_EQ(drives.Read(u"c:\\w\\a.wrd"), "@LOCATE(1,2)\r");
    EXPECT_EQ(drives.Read(u"c:\\w\\b.wrd"), "@LOCATE(4;3)\r\n");
    EXPECT_EQ(out.count, 1);
    EXPECT_FALSE(out.progressOpen);
    EXPECT_TRUE(Has(out.report, u"メモリが不足しています。")) << out.report;
}

// Two files that are links to their own backups are refused, and the third must still be
// converted.
TEST(SeveralFailures, AreAllHandedToTheReport) {
    TempDrives drives;
    for (const char16_t* name : {u"a", u"b"}) {
        const std::u16string base = u"c:\\w\\" + std::u16string(name);
        drives.Write(base + u".bak", "precious\r");
        fs::create_symlink(drives.Host(base + u".bak"), drives.Host(base + u".txt"));
    }
    drives.Write(u"c:\\w\\c.txt", "fine\r");
    const BatchOutcome out =
        RunBatch(drives.Fs(), Selection(u"c:\\w", {u"a.txt", u"b.txt", u"c.txt"}), {});
    EXPECT_EQ(out.count, 1);
    // A fatal check, because the next lines index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(out.failures.size(), 2u);
    EXPECT_TRUE(Has(Utf8(out.failures[0]), u"c:\\w\\a.txt"));
    EXPECT_TRUE(Has(Utf8(out.failures[1]), u"c:\\w\\b.txt"));
    // The report itself is the pending error, as it always was: the last failure.
    EXPECT_TRUE(Has(out.report, u"c:\\w\\b.txt"));
    EXPECT_FALSE(Has(out.report, u"c:\\w\\a.txt"));
}

}  // namespace
