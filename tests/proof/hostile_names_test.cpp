// SPDX-License-Identifier: MIT
// Whole batches among entries the program did not make: links, directories and FIFOs where a
// backup, the temporary header file or a header file would go; originals with a second hard link;
// host names that are not UTF-8, hold blanks or several dots. Nothing is written through a link or
// over an entry the program did not create, the user's files keep their inode, owner and mode, and
// what could not be done is reported at the end of the batch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/file_open.h"
#include "platform/cp932.h"
#include "support/dialog_selection.h"
#include "support/host_files.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadHostFile;
using testing_support::ScriptedUi;
using testing_support::Selection;
using testing_support::TempDrives;
using testing_support::WriteHostFile;

struct SelectionOutcome {
    // Copied from the run state once the batch has ended; a file the user declined or that failed
    // is not in it.
    std::int16_t count = 0;
    // The whole logged call, with its "ShowMessage:" prefix and closing "|0|"; the tests only
    // search it for a file name or check that it is absent.
    std::optional<std::string> report;
    std::vector<std::string> questions;
};

// Runs one batch through core::FileOpen with scripted answers and gathers what the tests compare.
// The answers must match the questions the case is expected to raise; by default none are queued.
SelectionOutcome RunBatch(TempDrives& drives, std::int16_t mode, const std::u16string& selection,
                          bool keep, std::deque<std::int16_t> answers = {}) {
    core::RunState state;
    state.Mode = mode;
    ScriptedUi ui(state);
    ui.keepBackup = keep;
    ui.yesNoAnswers = std::move(answers);
    // The mode 3 tests make this directory beforehand and look for their header files in it.
    ui.outDirAnswer = u"c:\\out";
    platform::PendingError error;
    core::BatchContext ctx{state, ui, drives.Fs(), error};
    // FileOpen works on a local copy, so the caller's selection stays as it was whatever the call
    // does with the string.
    std::u16string name = selection;
    core::FileOpen(ctx, name);
    SelectionOutcome out;
    out.count = state.FileCount;
    for (const std::string& m : ui.Only({"ShowMessage"})) {
        // The end-of-batch report is told from other messages by its last three characters, "|0|".
        // The size test comes first because size() - 3 is unsigned and would wrap on a shorter
        // string, making compare throw. If several messages match, the last one is kept.
        if (m.size() > 3 && m.compare(m.size() - 3, 3, "|0|") == 0) out.report = m;
    }
    out.questions = ui.Only({"AskYesNo"});
    return out;
}

const std::string kText = "first\rsecond\r";
// What mode 2 makes of kText: each lone CR becomes CR LF, so 13 bytes grow to 15.
const std::string kConverted = "first\r\nsecond\r\n";

// --- the backup name --------------------------------------------------------------------------

enum class Occupant { LinkToFile, DanglingLink, LinkToDirectory, Directory, Fifo };

// One kind of entry standing at song.bak before the batch starts, and the mode the batch runs in.
struct BackupCase {
    const char* what;
    Occupant occupant;
    std::int16_t mode;
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const BackupCase& c, std::ostream* os) {
    *os << c.what;
}

class OccupiedBackupName : public ::testing::TestWithParam<BackupCase> {};

// Puts the occupant at song.bak, runs a batch that wants to keep a backup there, then checks three
// things: the original, whatever a link leads to on d:, and the occupant itself. A write through a
// link would show on d:, a replaced occupant by its changed type.
TEST_P(OccupiedBackupName, NothingIsWrittenThroughOrOverIt) {
    const BackupCase& c = GetParam();
    TempDrives drives;
    // Mode 1 needs a line with a command: without one the file calls for no backup, and the
    // occupied name would never be tried.
    const std::string bytes = c.mode == 1 ? "@LOCATE(1,2)\r" : kText;
    drives.Write(u"c:\\w\\song.txt", bytes);
    drives.Write(u"d:\\victim.txt", "victim");
    fs::create_directory(drives.Host(u"d:\\victimdir"));
    const fs::path at = drives.Host(u"c:\\w\\song.bak");
    switch (c.occupant) {
        case Occupant::LinkToFile:
            fs::create_symlink(drives.Host(u"d:\\victim.txt"), at);
            break;
        case Occupant::DanglingLink:
            // The target is deliberately never created, so a file found at d:\nowhere afterwards
            // could only have been made through the link.
            fs::create_symlink(drives.Host(u"d:\\nowhere"), at);
            break;
        case Occupant::LinkToDirectory:
            fs::create_symlink(drives.Host(u"d:\\victimdir"), at);
            break;
        case Occupant::Directory:
            fs::create_directory(at);
            break;
        case Occupant::Fifo:
            // Opening a FIFO for writing normally blocks until a reader appears, so code that
            // simply opened the backup name would hang here instead of failing an expectation.
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
            break;
    }
    // A link to a file looks like a plain file, so the user is asked; No leaves everything alone,
    // and the run with Yes follows below.
    const bool asks = c.occupant == Occupant::LinkToFile;
    const SelectionOutcome out =
        RunBatch(drives, c.mode, u"c:\\w\\song.txt", true,
                 asks ? std::deque<std::int16_t>{core::kAnswerNo} : std::deque<std::int16_t>{});

    // Only the link to a file raises the overwrite question; the other four kinds must be refused
    // without asking, as no answer is queued for them.
    EXPECT_EQ(out.questions.size(), asks ? 1u : 0u);
    EXPECT_EQ(drives.Read(u"c:\\w\\song.txt"), bytes);
    EXPECT_EQ(drives.Read(u"d:\\victim.txt"), "victim");
    EXPECT_TRUE(fs::is_empty(drives.Host(u"d:\\victimdir")));
    EXPECT_FALSE(drives.Exists(u"d:\\nowhere"));
    EXPECT_EQ(out.count, 0);
    if (asks) {
        EXPECT_FALSE(out.report) << "No is no failure";
        EXPECT_TRUE(fs::is_symlink(at));
    } else {
        ASSERT_TRUE(out.report) << "the occupied backup name was not reported";
        EXPECT_NE(out.report->find("song.bak"), std::string::npos) << *out.report;
        // symlink_status looks at the entry itself, where status would follow a link and describe
        // its target. The link to a file was dealt with above, so the last branch stands for the
        // dangling link and the link to a directory.
        EXPECT_EQ(fs::symlink_status(at).type(),
                  c.occupant == Occupant::Directory ? fs::file_type::directory
                  : c.occupant == Occupant::Fifo    ? fs::file_type::fifo
                                                    : fs::file_type::symlink);
    }
}

// The text in what becomes part of the test name, so it must be unique within the suite and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , OccupiedBackupName,
    ::testing::Values(BackupCase{"link_to_file", Occupant::LinkToFile, 2},
                      BackupCase{"dangling_link", Occupant::DanglingLink, 2},
                      BackupCase{"link_to_directory", Occupant::LinkToDirectory, 2},
                      BackupCase{"directory", Occupant::Directory, 2},
                      BackupCase{"fifo", Occupant::Fifo, 2},
                      BackupCase{"wrd_dangling_link", Occupant::DanglingLink, 1},
                      BackupCase{"wrd_fifo", Occupant::Fifo, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// The counterpart of the No case above: after Yes the link gives way to a plain file holding the
// original text, and the conversion goes ahead and is counted.
TEST(BackupNameLink, YesRemovesTheLinkNotWhatItLeadsTo) {
    TempDrives drives;
    drives.Write(u"c:\\w\\song.txt", kText);
    drives.Write(u"d:\\victim.txt", "victim");
    fs::create_symlink(drives.Host(u"d:\\victim.txt"), drives.Host(u"c:\\w\\song.bak"));
    const SelectionOutcome out = RunBatch(drives, 2, u"c:\\w\\song.txt", true, {core::kAnswerYes});

    EXPECT_EQ(drives.Read(u"d:\\victim.txt"), "victim");
    EXPECT_EQ(drives.Read(u"c:\\w\\song.txt"), kConverted);
    // Reading song.bak would follow a link, so the content check below cannot tell by itself that
    // the entry is now a file of its own.
    EXPECT_FALSE(fs::is_symlink(drives.Host(u"c:\\w\\song.bak")));
    EXPECT_EQ(drives.Read(u"c:\\w\\song.bak"), kText);
    EXPECT_EQ(out.count, 1);
    EXPECT_FALSE(out.report);
}

// --- the header files --------------------------------------------------------------------------

std::string Block(const std::string& name) {
    // A start marker, the name line and an end marker, with the markers in CP932 bytes. Only what
    // lies between them reaches the header file: Block("GAME.LZH") gives GAME.doc with the single
    // line "GAME.LZH".
    return platform::cp932::Encode(u"補足説明：") + "\r\n" + name + "\r\n" +
           platform::cp932::Encode(u"－ダウンロード開始－") + "\r\n";
}

TEST(HeaderOutput, TemporaryFileThatIsALinkIsNotWrittenThrough) {
    TempDrives drives;
    drives.MakeDir(u"c:\\out");
    drives.Write(u"d:\\victim.txt", "victim");
    fs::create_symlink(drives.Host(u"d:\\victim.txt"), drives.Host(u"c:\\out\\wp_hed.tmp"));
    drives.Write(u"c:\\logs\\a.log", Block("GAME.LZH"));
    const SelectionOutcome out = RunBatch(drives, 3, u"c:\\logs\\a.log", true);

    // The link is removed, never followed: the block gets a new file of its own.
    EXPECT_EQ(drives.Read(u"d:\\victim.txt"), "victim");
    // The whole directory is compared, so a wp_hed.tmp left behind would fail the test too.
    EXPECT_EQ(drives.List(u"c:\\out"), std::vector<std::string>{"GAME.doc"});
    EXPECT_EQ(drives.Read(u"c:\\out\\GAME.doc"), "GAME.LZH\r\n");
    EXPECT_FALSE(out.report) << *out.report;
}

// The first block's name is taken and the second's is free, which shows that a refused name costs
// only its own block and the batch carries on to OTHER.doc.
TEST(HeaderOutput, NameTakenByADirectoryOrAFifoIsLeftAlone) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "directory");
        TempDrives drives;
        drives.MakeDir(u"c:\\out");
        const fs::path taken = drives.Host(u"c:\\out\\GAME.doc");
        if (fifo) {
            ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
        } else {
            fs::create_directory(taken);
        }
        drives.Write(u"c:\\logs\\a.log", Block("GAME.LZH") + Block("OTHER.LZH"));
        const SelectionOutcome out = RunBatch(drives, 3, u"c:\\logs\\a.log", true);

        EXPECT_EQ(fs::symlink_status(taken).type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
        if (!fifo) {
            // Catches a header file that was put inside the directory instead of being refused.
            EXPECT_TRUE(fs::is_empty(taken));
        }
        EXPECT_EQ(drives.Read(u"c:\\out\\OTHER.doc"), "OTHER.LZH\r\n");
        ASSERT_TRUE(out.report) << "the refused name was not reported";
        EXPECT_NE(out.report->find("GAME.doc"), std::string::npos) << *out.report;
    }
}

// --- the user's own files ----------------------------------------------------------------------

struct LinkCase {
    const char* what;
    std::int16_t mode;
    std::string before;
    std::string after;
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.what;
}

class HardLinkedOriginal : public ::testing::TestWithParam<LinkCase> {};

// Both names share one inode, so they agree only if the file is rewritten in place. Replacing it
// by a renamed new file would change st_ino, drop st_nlink to 1 and leave the old text under the
// second name.
TEST_P(HardLinkedOriginal, BothNamesShowTheResultAndTheFileKeepsInodeOwnerAndMode) {
    const LinkCase& c = GetParam();
    TempDrives drives;
    drives.Write(u"c:\\w\\song.txt", c.before);
    const fs::path file = drives.Host(u"c:\\w\\song.txt");
    const fs::path other = drives.Host(u"d:\\other-name.txt");
    // A hard link cannot cross file systems, so the directories behind c: and d: must lie on the
    // same one.
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Only root may give a file to another owner; for other users the owner checks are left out
    // and the rest still runs.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "backup kept" : "backup deleted");
        std::error_code ignored;
        fs::remove(drives.Host(u"c:\\w\\song.bak"), ignored);
        // The first pass leaves converted text behind, so the file is refilled for the second. It
        // is emptied rather than deleted to keep its inode and second link, on which the
        // comparison with before depends.
        ASSERT_EQ(::truncate(file.c_str(), 0), 0);
        WriteHostFile(file, c.before);
        RunBatch(drives, c.mode, u"c:\\w\\song.txt", keep);

        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(ReadHostFile(file), c.after);
        EXPECT_EQ(ReadHostFile(other), c.after) << "the second name shows something else";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        // The mask drops the file type bits that st_mode also carries, leaving the permissions to
        // compare with 0640.
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(after.st_uid, 4321u);
            EXPECT_EQ(after.st_gid, 4321u);
        }
    }
}

// In wrd_changed the two numbers trade places and the comma becomes a semicolon, (1,2) to (2;1),
// and the line ends of the whole file become CR LF. In wrd_unchanged the command already has that
// form.
INSTANTIATE_TEST_SUITE_P(
    , HardLinkedOriginal,
    ::testing::Values(
        LinkCase{"conversion", 2, kText, kConverted},
        LinkCase{"wrd_changed", 1, "@LOCATE(1,2)\rtext\r", "@LOCATE(2;1)\r\ntext\r\n"},
        // Nothing to fix: the file is put back exactly, CR line ends included.
        LinkCase{"wrd_unchanged", 1, "@LOCATE(5;10)\rtext\r", "@LOCATE(5;10)\rtext\r"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HostNames, NamesThatAreNotUtf8AreWorkedOnUnderTheirOwnBytes) {
    TempDrives drives;
    const fs::path dir = drives.Host(u"c:\\w");
    fs::create_directories(dir);
    // Shift_JIS names as an old archive unpacks them: ソ表 has the trail bytes 0x5C ("\").
    const std::vector<std::string> names = {"\x83\x5c\x95\x5c.txt", "\xff\xfe.txt", "ok.txt"};
    for (const std::string& n : names) WriteHostFile(dir / n, kText);
    // The wildcard makes the batch find the names in the directory itself, so each must survive
    // the way from host bytes to the program's text and back. The 0x5C inside the first name must
    // not be taken for a path separator.
    const SelectionOutcome out = RunBatch(drives, 2, u"c:\\w\\*.txt", true);

    EXPECT_EQ(out.count, 3);
    EXPECT_FALSE(out.report);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ReadHostFile(dir / n), kConverted);
        const std::string backup = n.substr(0, n.find('.')) + ".bak";
        EXPECT_EQ(ReadHostFile(dir / backup), kText);
    }
    // Three files and their three backups; a name turned back into the wrong bytes would show up
    // as an extra entry.
    EXPECT_EQ(drives.List(u"c:\\w").size(), 6u) << "something else was made";
}

// The backup name is cut at the first dot, not the last: "a b.c.d.txt" gives "a b.bak". A name
// without a dot, "two  blanks", simply gets ".bak" added, and leading or double blanks are kept.
TEST(HostNames, BlanksAndSeveralDotsAreNamesLikeAnyOther) {
    TempDrives drives;
    fs::create_directories(drives.Host(u"c:\\w"));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a b.c.d.txt", "a b.bak"}, {" lead.txt", " lead.bak"}, {"two  blanks", "two  blanks.bak"}};
    std::vector<std::u16string> names;
    for (const auto& [name, backup] : files) {
        // The parent of a made-up entry x gives the host directory of c:\w; the name is then
        // appended as it stands, without passing through the drive's name translation.
        WriteHostFile(drives.Host(u"c:\\w\\x").parent_path() / name, kText);
        names.push_back(platform::HostNameToText(name));
    }
    const SelectionOutcome out = RunBatch(drives, 2, Selection(u"c:\\w", names), true);

    // Three files counted means the blanks inside the names did not split the selection into other
    // names.
    EXPECT_EQ(out.count, 3);
    EXPECT_FALSE(out.report);
    for (const auto& [name, backup] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadHostFile(drives.Host(u"c:\\w\\x").parent_path() / name), kConverted);
        EXPECT_EQ(ReadHostFile(drives.Host(u"c:\\w\\x").parent_path() / backup), kText);
    }
}

}  // namespace
