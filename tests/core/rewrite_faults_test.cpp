// SPDX-License-Identifier: MIT
// Whatever fails during a rewrite, the file's content survives: in the file itself, and in the
// backup whenever the backup had been made. The failure is pending and nothing is counted.
#include <functional>

#include "core/file_open.h"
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
    {"the backup cannot be opened", [](FaultyFileSystem& f) { f.FailCall(Op::OpenRead); }, false,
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
    {"a read of the backup fails part way", [](FaultyFileSystem& f) { f.FailRead(1, 5); }, false,
     Content::Original, Backup::Original, ErrorNumber::DeviceIo},
    {"every write of the file fails, the put-back in place too",
     [](FaultyFileSystem& f) { f.FailWrite(Op::OpenRewrite, 0, 10, ErrorNumber::DiskFull); }, false,
     Content::Original, Backup::Original, ErrorNumber::DiskFull},
    {"every write and the rename fail",
     [](FaultyFileSystem& f) {
         f.FailWrite(Op::OpenRewrite, 0, 10, ErrorNumber::DiskFull);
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
                EXPECT_EQ(Get("song.wrd"), kOriginal.substr(0, 10));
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

// The put-back writes the old bytes into the file in place; here every way of it fails (the write
// in place, its second try and the rename), so the old content lives on in the backup.
TEST_F(RewriteFaultsTest, KeepsTheBackupOfAnUnchangedFileWhenThePutBackFails) {
    Put("song.wrd", "text\rmore\r");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailWrite(Op::OpenRewrite, 2, 3, ErrorNumber::PermissionDenied);
    faulty.FailWrite(Op::OpenRewrite, 3, 3, ErrorNumber::PermissionDenied);
    faulty.FailCall(Op::ReplaceFile, 1, ErrorNumber::PermissionDenied);
    Run(core::FileOpen1, u"song.wrd", &faulty);
    EXPECT_EQ(Get("song.bak"), "text\rmore\r");
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(error.Number(), ErrorNumber::PermissionDenied) << PendingText();
}

// A put-back in place that fails once is tried again, and the file holds its old bytes.
TEST_F(RewriteFaultsTest, PutsBackAnUnchangedFileWhenTheFirstWriteInPlaceFails) {
    Put("song.wrd", "text\rmore\r");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailWrite(Op::OpenRewrite, 2, 3, ErrorNumber::DiskFull);
    Run(core::FileOpen1, u"song.wrd", &faulty);
    EXPECT_EQ(Get("song.wrd"), "text\rmore\r");
    EXPECT_EQ(Get("song.bak"), "text\rmore\r");
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(error.Number(), ErrorNumber::DiskFull) << PendingText();
}

}  // namespace
