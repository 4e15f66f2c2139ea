// SPDX-License-Identifier: MIT
// The fault-injecting file system that the core's tests rely on: it must fail exactly the calls
// it was told to, let everything else through, and record the calls in order.
#include "support/faulty_file_system.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/errors.h"
#include "support/by_name_file_system.h"
#include "support/error_of.h"
#include "support/temp_drives.h"

namespace {

using platform::ErrorNumber;
using testing_support::ErrorOf;
using testing_support::FaultyFileSystem;
using Op = testing_support::FaultyFileSystem::Op;
using testing_support::TempDrives;

// Both faults name call 2, yet the second OpenFile comes after three copies and is still the one
// that fails, so each kind of operation has its own count. Copies made through a file that the
// wrapper opened are counted and failed as well.
TEST(FaultyFileSystem, FailsTheNthCallOnlyAndBeforeItHappens) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "a");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailCall(Op::CopyFile, 2, ErrorNumber::DiskFull);
    faulty.FailCall(Op::OpenFile, 2, ErrorNumber::PermissionDenied);
    const auto file = faulty.OpenFile(u"c:\\a.txt");
    file->CopyTo(u"c:\\1.bak");
    // The listing below has no 2.bak, which shows that the fault struck before anything was
    // written. The copy after it succeeds, so a numbered fault hits one call and is then spent.
    EXPECT_EQ(ErrorOf([&] { file->CopyTo(u"c:\\2.bak"); }), ErrorNumber::DiskFull);
    file->CopyTo(u"c:\\3.bak");
    EXPECT_EQ(ErrorOf([&] { faulty.OpenFile(u"c:\\a.txt"); }), ErrorNumber::PermissionDenied);
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"1.bak", "3.bak", "a.txt"}));
    // A failing call leaves two entries here: the ordinary one, then the same text behind
    // "Failed:".
    EXPECT_EQ(faulty.calls, (std::vector<std::string>{
                                "OpenFile:c:\\a.txt",
                                "CopyFile:c:\\a.txt|c:\\1.bak",
                                "CopyFile:c:\\a.txt|c:\\2.bak",
                                "Failed:CopyFile:c:\\a.txt|c:\\2.bak",
                                "CopyFile:c:\\a.txt|c:\\3.bak",
                                "OpenFile:c:\\a.txt",
                                "Failed:OpenFile:c:\\a.txt",
                            }));
    // Three copies were attempted. The refused one counts once, since its "Failed:" entry does not
    // add to the count.
    EXPECT_EQ(faulty.CountOf(Op::CopyFile), 3);
}

// A misspelt name in an expectation would otherwise select nothing and pass.
TEST(FaultyFileSystem, FailsTheTestOnANameItNeverRecords) {
    TempDrives drives;
    FaultyFileSystem faulty(drives.Fs());
    // The macro catches the failure that Only raises and passes if there is exactly one, with this
    // text in its message.
    EXPECT_NONFATAL_FAILURE(faulty.Only({"CopyFlie"}), "records no \"CopyFlie\"");
    // Nothing has been recorded yet, so an empty result for known names is no failure. "Failed"
    // can be asked for like the name of a call.
    EXPECT_TRUE(faulty.Only({"CopyFile", "Finish", "FinishUnsynced", "Failed"}).empty());
}

TEST(FaultyFileSystem, FailsEveryCallOnOnePath) {
    TempDrives drives;
    drives.Write(u"c:\\a.bak", "a");
    drives.Write(u"c:\\b.bak", "b");
    FaultyFileSystem faulty(drives.Fs());
    // The fault spells the path in capitals and the calls below do not, so paths are matched
    // ignoring case. A count of 0 means each matching call, not one of them.
    faulty.FailCallOn(Op::DeleteFile, u"C:\\A.BAK", 0, ErrorNumber::PermissionDenied);
    // With no error named, the fault reports DeviceIo, as the loop below expects.
    faulty.FailCallOn(Op::IsPlainFile, u"c:\\b.bak", 0);
    faulty.FailCallOn(Op::CopyFile, u"c:\\c.bak", 1, ErrorNumber::DiskFull);  // the target
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(faulty, u"c:\\a.bak", u"c:\\c.bak"); }),
              ErrorNumber::DiskFull);
    // Two rounds tell a lasting fault from one that is spent after its first hit.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ErrorOf([&] { faulty.DeleteFile(u"c:\\a.bak"); }), ErrorNumber::PermissionDenied);
        EXPECT_EQ(ErrorOf([&] { faulty.IsPlainFile(u"c:\\b.bak"); }), ErrorNumber::DeviceIo);
    }
    // A fault is tied to its operation as well as its path: a.bak cannot be deleted but can be
    // asked about, and b.bak the other way round.
    EXPECT_TRUE(faulty.IsPlainFile(u"c:\\a.bak"));
    faulty.DeleteFile(u"c:\\b.bak");
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"a.bak"});
    // The two refused deletes appear as plain entries. Their "Failed:" entries are left out
    // because that name was not asked for.
    EXPECT_EQ(faulty.Only({"DeleteFile"}),
              (std::vector<std::string>{"DeleteFile:c:\\a.bak", "DeleteFile:c:\\a.bak",
                                        "DeleteFile:c:\\b.bak"}));
}

TEST(FaultyFileSystem, OutputFailsAfterTheBytesItLetsThrough) {
    TempDrives drives;
    drives.Write(u"c:\\song.txt", "original");
    FaultyFileSystem faulty(drives.Fs());
    // The first output opened this way takes 5 bytes. "abc" uses 3 of them, so of "defg" just "de"
    // reaches the file before the error.
    faulty.FailWrite(Op::OpenRewrite, 1, 5);
    auto out = testing_support::OpenRewrite(faulty, u"c:\\song.txt");
    out->Write("abc", 3);
    EXPECT_EQ(ErrorOf([&] { out->Write("defg", 4); }), ErrorNumber::DiskFull);
    // Once the limit is hit the output stays broken: even a single byte is refused, and so is
    // Finish.
    EXPECT_EQ(ErrorOf([&] { out->Write("h", 1); }), ErrorNumber::DiskFull);
    EXPECT_EQ(ErrorOf([&] { out->Finish(); }), ErrorNumber::DiskFull);
    out.reset();
    // Written in place over the real file: what lies beyond the bytes let through stays.
    EXPECT_EQ(drives.Read(u"c:\\song.txt"), "abcdenal");
    // Three calls threw but there is one "Failed:" entry, for the write that ran into the limit.
    // The later refusals repeat that error without being recorded.
    EXPECT_EQ(faulty.Only({"OpenRewrite", "Failed"}),
              (std::vector<std::string>{"OpenRewrite:c:\\song.txt", "Failed:Write:c:\\song.txt"}));
}

TEST(FaultyFileSystem, OutputFailsAtFinish) {
    TempDrives drives;
    FaultyFileSystem faulty(drives.Fs());
    // Both rounds open the same path, so the count alone tells the failing output from the good
    // one.
    faulty.FailFinish(Op::CreateOrEmpty, 2);
    for (int i = 1; i <= 2; ++i) {
        auto out = faulty.CreateOrEmpty(u"c:\\wp_hed.tmp");
        // The write succeeds in both rounds. A caller that checks its writes but not Finish would
        // miss this fault.
        out->Write("block", 5);
        if (i == 1) {
            out->Finish();
        } else {
            EXPECT_EQ(ErrorOf([&] { out->Finish(); }), ErrorNumber::DiskFull);
        }
    }
    // Unlike a refused copy or delete, a refused Finish leaves just the "Failed:" entry, with no
    // plain one before it.
    EXPECT_EQ(faulty.Only({"Finish", "Failed"}),
              (std::vector<std::string>{"Finish:c:\\wp_hed.tmp", "Failed:Finish:c:\\wp_hed.tmp"}));
}

// A Finish fault hits the unsynced close as well; each way of closing is recorded by its name.
TEST(FaultyFileSystem, OutputFailsAtAnUnsyncedFinish) {
    TempDrives drives;
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailFinish(Op::CreateOrEmpty, 2);
    for (int i = 1; i <= 2; ++i) {
        auto out = faulty.CreateOrEmpty(u"c:\\wp_hed.tmp");
        out->Write("block", 5);
        if (i == 1) {
            out->FinishUnsynced();
        } else {
            EXPECT_EQ(ErrorOf([&] { out->FinishUnsynced(); }), ErrorNumber::DiskFull);
        }
    }
    // "Finish" is asked for too, to show that an unsynced close is not also recorded under that
    // name.
    EXPECT_EQ(faulty.Only({"Finish", "FinishUnsynced", "Failed"}),
              (std::vector<std::string>{"FinishUnsynced:c:\\wp_hed.tmp",
                                        "Failed:FinishUnsynced:c:\\wp_hed.tmp"}));
}

// Opening a sync and each of its syncs are calls of their own, and either can be made to fail.
TEST(FaultyFileSystem, RecordsAndFailsTheSyncsOfADirectory) {
    TempDrives drives;
    drives.MakeDir(u"c:\\out");
    FaultyFileSystem faulty(drives.Fs());
    faulty.FailCall(Op::SyncDirectory, 2, ErrorNumber::DeviceIo);
    faulty.FailCall(Op::OpenDirectorySync, 2, ErrorNumber::PathNotFound);
    const auto sync = faulty.OpenDirectorySync(u"c:\\out\\");
    sync->Sync();
    EXPECT_EQ(ErrorOf([&] { sync->Sync(); }), ErrorNumber::DeviceIo);
    // The same sync object works again after its failure, whereas an output that has failed stays
    // failed.
    sync->Sync();
    EXPECT_EQ(ErrorOf([&] { faulty.OpenDirectorySync(u"c:\\out\\"); }), ErrorNumber::PathNotFound);
    EXPECT_EQ(faulty.calls,
              (std::vector<std::string>{"OpenDirectorySync:c:\\out\\", "SyncDirectory:c:\\out\\",
                                        "SyncDirectory:c:\\out\\", "Failed:SyncDirectory:c:\\out\\",
                                        "SyncDirectory:c:\\out\\", "OpenDirectorySync:c:\\out\\",
                                        "Failed:OpenDirectorySync:c:\\out\\"}));
}

TEST(FaultyFileSystem, InputFailsAfterTheBytesItLetsThrough) {
    TempDrives drives;
    drives.Write(u"c:\\a.log", "0123456789");
    FaultyFileSystem faulty(drives.Fs());
    // The first opening for reading yields 4 bytes. Reads of 3 then give "012", a short "3", and
    // the error on the next call; the append runs only when Read returns, so the "3" cannot have
    // come with the error.
    faulty.FailRead(1, 4);
    auto input = testing_support::OpenRead(faulty, u"c:\\a.log");
    char buffer[16];
    std::string got;
    std::optional<ErrorNumber> error;
    // The bound ends the loop even if the fault never comes.
    for (int i = 0; i < 10 && !error; ++i) {
        error = ErrorOf([&] { got.append(buffer, input->Read(buffer, 3)); });
    }
    EXPECT_EQ(got, "0123");
    EXPECT_EQ(error, ErrorNumber::DeviceIo);
    EXPECT_EQ(ErrorOf([&] { input->Read(buffer, 3); }), ErrorNumber::DeviceIo);

    auto second =
        testing_support::OpenRead(faulty, u"c:\\a.log");  // only the first opening was faulty
    EXPECT_EQ(std::string(buffer, second->Read(buffer, sizeof buffer)), "0123456789");
}

}  // namespace
