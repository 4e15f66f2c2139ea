// SPDX-License-Identifier: MIT
// Whatever fails during a rewrite, the file's content survives: in the file itself, and in the
// backup whenever the backup had been made. The failure is pending and nothing is counted.
#include <chrono>
#include <functional>

#include "core/file_open.h"
#include "core/put_back.h"
#include "rewrite_fixture.h"
#include "support/faulty_file_system.h"

namespace {

using platform::ErrorNumber;
using testing_support::FaultyFileSystem;
using Op = testing_support::FaultyFileSystem::Op;
using testing_support::RewriteTest;
using Strings = std::vector<std::string>;

const std::string kOriginal = "@LOCATE(1,2)\rline two\r";
const std::string kOlderBackup = "older backup";

enum class Content { Original, Rewritten, Partial };
enum class Backup { None, Original, Older };

struct FaultCase {
    const char* what;
    std::function<void(FaultyFileSystem&)> arm;
    bool olderBackup;  // a song.bak exists before the run (and is agreed to be overwritten)
    Content file;
    Backup backup;
    ErrorNumber pending;
};

const FaultCase kCases[] = {
    {"the lookup of the backup name fails",
     [](FaultyFileSystem& f) { f.FailCall(Op::IsPlainFile, 1, ErrorNumber::DiskNotReady); }, false,
     Content::Original, Backup::None, ErrorNumber::DiskNotReady},
    {"the older backup cannot be deleted",
     [](FaultyFileSystem& f) { f.FailCall(Op::DeleteFile, 1, ErrorNumber::PermissionDenied); },
     true, Content::Original, Backup::Older, ErrorNumber::PermissionDenied},
    {"the copy fails",
     [](FaultyFileSystem& f) { f.FailCall(Op::CopyFile, 1, ErrorNumber::DiskFull); }, false,
     Content::Original, Backup::None, ErrorNumber::DiskFull},
    {"the first bytes of the file cannot be read",
     [](FaultyFileSystem& f) {
         f.Add({Op::OpenRead, 1, u"c:\\song.wrd", ErrorNumber::DeviceIo,
                FaultyFileSystem::Stage::Read, 1});
     },
     false, Content::Original, Backup::None, ErrorNumber::DeviceIo},
    {"the backup cannot be opened",
     [](FaultyFileSystem& f) { f.FailCallOn(Op::OpenRead, u"c:\\song.bak"); }, false,
     Content::Original, Backup::Original, ErrorNumber::DeviceIo},
    {"the file cannot be opened for writing",
     [](FaultyFileSystem& f) { f.FailCall(Op::OpenRewrite, 1, ErrorNumber::PermissionDenied); },
     false, Content::Original, Backup::Original, ErrorNumber::PermissionDenied},
    {"a write fails part way",
     [](FaultyFileSystem& f) { f.FailWrite(Op::OpenRewrite, 1, 10, ErrorNumber::DiskFull); }, false,
     Content::Original, Backup::Original, ErrorNumber::DiskFull},
    {"the disk is full when the file is finished",
     [](FaultyFileSystem& f) { f.FailFinish(Op::OpenRewrite, 1, ErrorNumber::DiskFull); }, false,
     Content::Original, Backup::Original, ErrorNumber::DiskFull},
    {"a read of the backup fails part way",
     [](FaultyFileSystem& f) {
         f.Add({Op::OpenRead, 1, u"c:\\song.bak", ErrorNumber::DeviceIo,
                FaultyFileSystem::Stage::Read, 5});
     },
     false, Content::Original, Backup::Original, ErrorNumber::DeviceIo},
    {"every write of the file fails, the put-back in place too",
     [](FaultyFileSystem& f) { f.FailWrite(Op::OpenRewrite, 0, 10, ErrorNumber::DiskFull); }, false,
     Content::Original, Backup::Original, ErrorNumber::DiskFull},
    // The put-back in place mends only what it gets to before it fails.
    {"the put-back fails sooner than the rewrite did, and the rename fails",
     [](FaultyFileSystem& f) {
         f.FailWrite(Op::OpenRewrite, 1, 20, ErrorNumber::DiskFull);
         f.FailWrite(Op::OpenRewrite, 2, 9, ErrorNumber::DiskFull);
         f.FailCall(Op::ReplaceFile, 0);
     },
     false, Content::Partial, Backup::Original, ErrorNumber::DiskFull},
};

class RewriteFaultsTest : public RewriteTest {};

TEST_F(RewriteFaultsTest, KeepsTheContentAndTheBackupWhateverFails) {
    const std::pair<const char*, void (*)(core::BatchContext&, std::u16string&)> modes[] = {
        {"mode 1", core::FileOpen1}, {"mode 2", core::FileOpen2}};
    for (const auto& [mode, operation] : modes) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.what);
            std::filesystem::remove_all(drives.DriveDir('c'));
            std::filesystem::create_directory(drives.DriveDir('c'));
            Put("song.wrd", kOriginal);
            if (c.olderBackup) {
                Put("song.bak", kOlderBackup);
                ui.yesNoAnswers = {core::kAnswerYes};
            }
            ui.keepBackup = false;  // a failure keeps the backup all the same
            ui.calls.clear();
            error.Clear();
            state.FileCount = 0;
            FaultyFileSystem faulty(drives.Fs());
            c.arm(faulty);

            Run(operation, u"song.wrd", &faulty);

            if (c.file == Content::Partial) {
                EXPECT_NE(Get("song.wrd"), kOriginal);
            } else {
                EXPECT_EQ(Get("song.wrd"), kOriginal);
            }
            switch (c.backup) {
                case Backup::None:
                    EXPECT_EQ(Names(), Strings{"song.wrd"});
                    break;
                case Backup::Original:
                    EXPECT_EQ(Get("song.bak"), kOriginal);
                    break;
                case Backup::Older:
                    EXPECT_EQ(Get("song.bak"), kOlderBackup);
                    break;
            }
            EXPECT_EQ(error.Number(), c.pending) << PendingText();
            EXPECT_EQ(state.FileCount, 0);
            EXPECT_EQ(ui.Only({"KeepBackup"}), Strings{});
            if (c.backup == Backup::Original) {
                // The report tells the user where the content is.
                EXPECT_NE(PendingText().find("c:\\song.bak"), std::string::npos) << PendingText();
            }
        }
    }
}

TEST_F(RewriteFaultsTest, KeepsABackupThatCannotBeDeletedAfterASuccessfulRewrite) {
    const std::pair<void (*)(core::BatchContext&, std::u16string&), const char*> modes[] = {
        {core::FileOpen1, "@LOCATE(2;1)\r\nline two\r\n"},
        {core::FileOpen2, "@LOCATE(1,2)\r\nline two\r\n"}};
    for (const auto& [operation, rewritten] : modes) {
        Put("song.wrd", kOriginal);
        ui.keepBackup = false;
        error.Clear();
        state.FileCount = 0;
        FaultyFileSystem faulty(drives.Fs());
        faulty.FailCall(Op::DeleteFile, 1, ErrorNumber::PermissionDenied);
        Run(operation, u"song.wrd", &faulty);
        EXPECT_EQ(Get("song.wrd"), rewritten);
        EXPECT_EQ(Get("song.bak"), kOriginal);
        EXPECT_EQ(state.FileCount, 1);
        EXPECT_EQ(error.Number(), ErrorNumber::PermissionDenied) << PendingText();
        std::filesystem::remove(Host("song.bak"));
    }
}

// A rewrite that turned out to change nothing (another program may have changed the file after
// it was first read) puts the old bytes back in place. Here every way of it fails (the write in
// place, its second try and the rename), so the old content lives on in the backup.
TEST_F(RewriteFaultsTest, KeepsTheBackupOfAnUnchangedFileWhenThePutBackFails) {
    Put("song.wrd", "text\r\nmore\r\n");
    Put("song.bak", "text\rmore\r");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailWrite(Op::OpenRewrite, 1, 3, ErrorNumber::PermissionDenied);
    faulty.FailWrite(Op::OpenRewrite, 2, 3, ErrorNumber::PermissionDenied);
    faulty.FailCall(Op::ReplaceFile, 1, ErrorNumber::PermissionDenied);
    core::BatchContext ctx{state, ui, faulty, error};
    const auto file = faulty.OpenFile(u"c:\\song.wrd");
    const auto backup = faulty.OpenFile(u"c:\\song.bak");
    core::PutBackUnchanged(ctx, *file, *backup);
    EXPECT_EQ(Get("song.bak"), "text\rmore\r");
    EXPECT_EQ(error.Number(), ErrorNumber::PermissionDenied) << PendingText();
}

// A put-back in place that fails once is tried again, and the file holds its old bytes.
TEST_F(RewriteFaultsTest, PutsBackAnUnchangedFileWhenTheFirstWriteInPlaceFails) {
    Put("song.wrd", "text\r\nmore\r\n");
    Put("song.bak", "text\rmore\r");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailWrite(Op::OpenRewrite, 1, 3, ErrorNumber::DiskFull);
    core::BatchContext ctx{state, ui, faulty, error};
    const auto file = faulty.OpenFile(u"c:\\song.wrd");
    const auto backup = faulty.OpenFile(u"c:\\song.bak");
    core::PutBackUnchanged(ctx, *file, *backup);
    EXPECT_EQ(Get("song.wrd"), "text\rmore\r");
    EXPECT_EQ(Get("song.bak"), "text\rmore\r");
    EXPECT_EQ(error.Number(), ErrorNumber::DiskFull) << PendingText();
}

// A WRD file without a command to rewrite is read, never copied or written: it keeps its bytes,
// its modification time and its inode, and nothing is counted. The question about an old backup
// is asked as for any file: No leaves it, Yes lets it go, as the put-back of an unchanged file
// would; no backup of this run remains either way.
TEST_F(RewriteFaultsTest, AWrdFileWithoutCommandsIsNeitherCopiedNorWritten) {
    for (const std::int16_t answer : {core::kAnswerNo, core::kAnswerYes}) {
        for (const std::string bytes : {"text\rmore\r", "text\nmore", "@LOCATE(1;2)\r\n"}) {
            SCOPED_TRACE(bytes + (answer == core::kAnswerYes ? " yes" : " no"));
            Put("song.wrd", bytes);
            Put("song.bak", kOlderBackup);
            const std::filesystem::file_time_type old =
                std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
            std::filesystem::last_write_time(Host("song.wrd"), old);
            FaultyFileSystem faulty(drives.Fs());
            ui.yesNoAnswers = {answer};
            ui.calls.clear();
            Run(core::FileOpen1, u"song.wrd", &faulty);
            EXPECT_EQ(faulty.Only({"CopyFile", "OpenRewrite"}), Strings{});
            EXPECT_EQ(Get("song.wrd"), bytes);
            EXPECT_EQ(std::filesystem::last_write_time(Host("song.wrd")), old);
            EXPECT_EQ(ui.Only({"AskYesNo"}).size(), 1u);
            if (answer == core::kAnswerNo) {
                EXPECT_EQ(Get("song.bak"), kOlderBackup);
            } else {
                EXPECT_FALSE(std::filesystem::exists(Host("song.bak")));
            }
            EXPECT_EQ(state.FileCount, 0);
            EXPECT_FALSE(error.IsPending()) << PendingText();
        }
    }
}

}  // namespace
