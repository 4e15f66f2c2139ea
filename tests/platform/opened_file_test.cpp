// SPDX-License-Identifier: MIT
// The host view's opened files: a file opened once stays that file whatever its name leads to
// later, its copy keeps its mode and modification time, and writing it in place writes only what
// differs. Also the names that fit several entries ignoring case, and the errors of the host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/by_name_file_system.h"
#include "support/error_of.h"
#include "support/host_files.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using testing_support::ErrorOf;
using testing_support::ReadAll;
using testing_support::TempDrives;

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void MakeOld(const fs::path& p) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Another program appending to the file.
void AppendHost(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out << bytes;
    ASSERT_TRUE(out.good()) << p;
}

void WriteAll(platform::OutputFile& out, const std::string& bytes) {
    // Two writes, so that a difference can start in either.
    const std::size_t half = bytes.size() / 2;
    out.Write(bytes.data(), half);
    out.Write(bytes.data() + half, bytes.size() - half);
    out.Finish();
}

TEST(OpenedFile, CopyKeepsModeAndTimeAndIsCreatedExclusively) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "content\r");
    ASSERT_EQ(::chmod(drives.Host(u"c:\\a.txt").c_str(), 0640), 0);
    MakeOld(drives.Host(u"c:\\a.txt"));
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");

    const auto copy = file->CopyTo(u"c:\\a.bak");
    EXPECT_EQ(ReadAll(*copy->ReadFromStart()), "content\r");
    const struct stat original = StatOf(drives.Host(u"c:\\a.txt"));
    const struct stat backup = StatOf(drives.Host(u"c:\\a.bak"));
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    EXPECT_TRUE(SameTime(backup.st_mtim, original.st_mtim));

    fs::create_symlink(drives.Host(u"d:\\nowhere"), drives.Host(u"c:\\dangling.bak"));
    EXPECT_EQ(ErrorOf([&] { file->CopyTo(u"c:\\a.bak"); }), ErrorNumber::FileExists);
    EXPECT_EQ(ErrorOf([&] { file->CopyTo(u"c:\\dangling.bak"); }), ErrorNumber::FileExists);
    EXPECT_FALSE(drives.Exists(u"d:\\nowhere"));
}

// A put-back by rename leaves the backup's descriptor wherever its own copying left it; the fresh
// backup made from it then must still begin at the first byte.
TEST(OpenedFile, CopiesFromTheStartWhateverWasReadOrWrittenBefore) {
    TempDrives drives;
    std::string content;
    for (int i = 0; i < 5000; ++i) content += "line " + std::to_string(i) + "\r";
    drives.Write(u"c:\\a.txt", content);
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    const auto backup = file->CopyTo(u"c:\\a.bak");
    EXPECT_EQ(ReadAll(*backup->ReadFromStart()), content);
    backup->ReplaceOriginal(*file);
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"a.txt"});

    const auto again = backup->CopyTo(u"c:\\a.bak");
    EXPECT_EQ(drives.Read(u"c:\\a.bak"), content);
    EXPECT_EQ(drives.Read(u"c:\\a.txt"), content);
    EXPECT_EQ(ReadAll(*again->ReadFromStart()), content);
    // The rename changed the file's status: the rewrite that follows the new backup must not take
    // that for another program's write.
    WriteAll(*backup->RewriteInPlace(false), "rewritten\r");
    EXPECT_EQ(drives.Read(u"c:\\a.txt"), "rewritten\r");
}

// A copy is read as it was made, whatever another program adds to it; once this program writes
// it, or it takes the original's place, it is read to its end again.
TEST(OpenedFile, ACopyIsReadAsMadeUntilThisProgramChangesIt) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "content\r");
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    const auto copy = file->CopyTo(u"c:\\a.bak");
    AppendHost(drives.Host(u"c:\\a.bak"), "added\r");
    EXPECT_EQ(ReadAll(*copy->ReadFromStart()), "content\r");

    const auto written = file->CopyTo(u"c:\\b.bak");
    WriteAll(*written->RewriteInPlace(false), "content, longer now\r");
    EXPECT_EQ(ReadAll(*written->ReadFromStart()), "content, longer now\r");

    const auto putBack = file->CopyTo(u"c:\\c.bak");
    putBack->ReplaceOriginal(*file);
    AppendHost(drives.Host(u"c:\\a.txt"), "added\r");
    EXPECT_EQ(ReadAll(*putBack->ReadFromStart()), "content\radded\r");
}

// A copy of a file this program has not touched since opening it may end at the size it was
// opened with. Bytes another program added in between are then in the file alone, so the rewrite
// stops before its first write, and they stay where they are.
TEST(OpenedFile, AFileLengthenedBeforeItsCopyIsNotRewritten) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "content\r");
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    AppendHost(drives.Host(u"c:\\a.txt"), "added\r");
    const auto copy = file->CopyTo(u"c:\\a.bak");
    EXPECT_EQ(drives.Read(u"c:\\a.bak").substr(0, 8), "content\r");

    EXPECT_EQ(ErrorOf([&] { WriteAll(*file->RewriteInPlace(false), "rewritten\r"); }),
              ErrorNumber::PathFileAccess);
    EXPECT_EQ(drives.Read(u"c:\\a.txt"), "content\radded\r");
}

// A small file read whole is copied from that reading, and the copy is read from it too; another
// program's write since is still found before the rewrite's first write, so it stays.
TEST(OpenedFile, AFileReadWholeIsCopiedFromThatReading) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "content\r");
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    EXPECT_EQ(ReadAll(*file->ReadFromStart()), "content\r");
    AppendHost(drives.Host(u"c:\\a.txt"), "added\r");
    const auto copy = file->CopyTo(u"c:\\a.bak");
    EXPECT_EQ(drives.Read(u"c:\\a.bak"), "content\r");
    EXPECT_EQ(ReadAll(*copy->ReadFromStart()), "content\r");

    EXPECT_EQ(ErrorOf([&] { WriteAll(*file->RewriteInPlace(false), "rewritten\r"); }),
              ErrorNumber::PathFileAccess);
    EXPECT_EQ(drives.Read(u"c:\\a.txt"), "content\radded\r");

    // Once this program has written the copy, it is read from the file again.
    WriteAll(*copy->RewriteInPlace(false), "copy, rewritten\r");
    EXPECT_EQ(ReadAll(*copy->ReadFromStart()), "copy, rewritten\r");
}

// The check that ends a rewrite asks whether anyone else wrote the file since this program's last
// step; a lookup at its name answers that only until the file's next step.
TEST(OpenedFile, FindsAnotherWriterAfterALookupOfItsName) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "content\r");
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    ASSERT_TRUE(file->IsSameFileAs(u"c:\\a.txt"));
    EXPECT_FALSE(file->ChangedMeanwhile());

    WriteAll(*file->RewriteInPlace(false), "content, rewritten\r");
    ASSERT_TRUE(file->IsSameFileAs(u"c:\\a.txt"));
    EXPECT_FALSE(file->ChangedMeanwhile()) << "this program's own write";

    ASSERT_TRUE(file->IsSameFileAs(u"c:\\a.txt"));
    AppendHost(drives.Host(u"c:\\a.txt"), "added\r");
    (void)file->ReadFromStart();
    EXPECT_TRUE(file->ChangedMeanwhile()) << "another program's write after the lookup";
}

// Readings of one opened file share its descriptor: each reads from the start on its own, the
// file's position is nobody's, and a file that grew since it was opened is read to its new end.
TEST(OpenedFile, EveryReadingReadsTheWholeFileOnItsOwn) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "short\r");
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    const std::string grown = "short\r" + std::string(300000, 'x') + "\r";
    drives.Write(u"c:\\a.txt", grown);

    const auto first = file->ReadFromStart();
    char head[3];
    ASSERT_EQ(first->Read(head, sizeof head), sizeof head);
    const auto second = file->ReadFromStart();
    EXPECT_EQ(ReadAll(*second), grown);
    EXPECT_EQ(std::string(head, sizeof head) + ReadAll(*first), grown);
}

TEST(OpenedFile, KnowsItselfUnderEveryNameAndNothingElse) {
    TempDrives drives;
    drives.Write(u"c:\\a.txt", "a");
    drives.Write(u"c:\\other.txt", "a");
    fs::create_hard_link(drives.Host(u"c:\\a.txt"), drives.Host(u"c:\\hard.txt"));
    fs::create_symlink(drives.Host(u"c:\\a.txt"), drives.Host(u"c:\\soft.txt"));
    const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
    EXPECT_TRUE(file->IsSameFileAs(u"c:\\A.TXT"));
    EXPECT_TRUE(file->IsSameFileAs(u"c:\\hard.txt"));
    EXPECT_TRUE(file->IsSameFileAs(u"c:\\soft.txt"));
    EXPECT_FALSE(file->IsSameFileAs(u"c:\\other.txt"));
    EXPECT_FALSE(file->IsSameFileAs(u"c:\\missing.txt"));
}

TEST(OpenedFile, WritesInPlaceOnlyWhatDiffers) {
    struct Case {
        const char* what;
        std::string before, after;
        bool touched;
    };
    const Case cases[] = {
        {"the same bytes", "line one\r\nline two\r\n", "line one\r\nline two\r\n", false},
        {"a change at the end", "line one\r\nline two\r", "line one\r\nline two\r\n", true},
        {"a change at the start", "Xine one\r\n", "line one\r\n", true},
        {"shorter", "line one\r\nline two\r\n", "line one\r\n", true},
        {"empty", "line one\r\n", "", true},
        {"from empty", "", "line one\r\n", true},
    };
    // A file read whole first is compared with what that reading found, any other with itself.
    for (const bool readFirst : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (readFirst ? ", read whole first" : ""));
            TempDrives drives;
            const fs::path host = drives.Host(u"c:\\a.txt");
            drives.Write(u"c:\\a.txt", c.before);
            MakeOld(host);
            const struct stat before = StatOf(host);
            const auto file = drives.Fs().OpenFile(u"c:\\a.txt");
            if (readFirst) {
                EXPECT_EQ(ReadAll(*file->ReadFromStart()), c.before);
            }
            WriteAll(*file->RewriteInPlace(), c.after);
            const struct stat after = StatOf(host);
            EXPECT_EQ(drives.Read(u"c:\\a.txt"), c.after);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(!SameTime(after.st_mtim, before.st_mtim), c.touched);

            // Putting the old bytes back keeps the old time too.
            WriteAll(*file->RewriteInPlace(true), c.before);
            EXPECT_EQ(drives.Read(u"c:\\a.txt"), c.before);
            EXPECT_TRUE(SameTime(StatOf(host).st_mtim, before.st_mtim));
        }
    }
}

TEST(OpenedFile, NeverWritesWhatItsNameLeadsToByNow) {
    for (const bool link : {false, true}) {
        for (const bool forRewrite : {false, true}) {
            SCOPED_TRACE(
                std::string(link ? "a link put at its name" : "another file renamed over it") +
                (forRewrite ? ", opened for its rewrite" : ", opened for reading"));
            TempDrives drives;
            drives.Write(u"c:\\a.txt", "old");
            drives.Write(u"c:\\new.txt", "new save");
            drives.Write(u"d:\\outside.txt", "outside");
            platform::FileSystem& view = drives.Fs();
            const auto file =
                forRewrite ? view.OpenForRewrite(u"c:\\a.txt") : view.OpenFile(u"c:\\a.txt");
            const auto copy = file->CopyTo(u"c:\\a.bak");
            if (link) {
                fs::remove(drives.Host(u"c:\\a.txt"));
                fs::create_symlink(drives.Host(u"d:\\outside.txt"), drives.Host(u"c:\\a.txt"));
            } else {
                fs::rename(drives.Host(u"c:\\new.txt"), drives.Host(u"c:\\a.txt"));
            }
            EXPECT_EQ(ErrorOf([&] { file->RewriteInPlace(); }), ErrorNumber::PathFileAccess);
            EXPECT_EQ(ErrorOf([&] { copy->ReplaceOriginal(*file); }), ErrorNumber::PathFileAccess);
            EXPECT_EQ(drives.Read(u"c:\\a.txt"), link ? "outside" : "new save");
            EXPECT_EQ(drives.Read(u"d:\\outside.txt"), "outside");
            EXPECT_EQ(drives.Read(u"c:\\a.bak"), "old");

            // Nor is a backup deleted whose name leads elsewhere.
            fs::remove(drives.Host(u"c:\\a.bak"));
            drives.Write(u"c:\\a.bak", "someone else's");
            EXPECT_EQ(ErrorOf([&] { copy->Delete(); }), ErrorNumber::PathFileAccess);
            EXPECT_EQ(drives.Read(u"c:\\a.bak"), "someone else's");
        }
    }
}

// A file found at its name as written is looked for there first later on; when another program
// gives it another case of that name, it is found ignoring case as before, until a file of exactly
// that name appears, which wins and is not written.
TEST(OpenedFile, FollowsItsNameIntoAnotherCaseUntilTheExactNameIsTaken) {
    TempDrives drives;
    drives.Write(u"c:\\dir\\a.txt", "old\r");
    auto file = drives.Fs().OpenForRewrite(u"c:\\dir\\a.txt");
    ASSERT_TRUE(file->IsSameFileAs(u"c:\\dir\\a.txt"));

    fs::rename(drives.Host(u"c:\\dir") / "a.txt", drives.Host(u"c:\\dir") / "A.TXT");
    EXPECT_TRUE(file->IsSameFileAs(u"c:\\dir\\a.txt"));

    testing_support::WriteHostFile(drives.Host(u"c:\\dir") / "a.txt", "someone else's");
    EXPECT_FALSE(file->IsSameFileAs(u"c:\\dir\\a.txt"));
    EXPECT_EQ(ErrorOf([&] { file->RewriteInPlace(false); }), ErrorNumber::PathFileAccess);
    EXPECT_EQ(testing_support::ReadHostFile(drives.Host(u"c:\\dir") / "a.txt"), "someone else's");
    file.reset();  // its lease would hold up this program's own reading
    EXPECT_EQ(testing_support::ReadHostFile(drives.Host(u"c:\\dir") / "A.TXT"), "old\r");
}

// The lookup of whether a plain file is there serves the opening that follows it at once; a file
// saved over the name in between is refused, never opened in the place of the one found, and a
// lookup of any name in between makes the opening look the name up afresh.
TEST(OpenedFile, OpensOnlyTheFileItsLookupJustFound) {
    enum class Between { Nothing, PlainFileLookup, HostPathLookup };
    struct Case {
        const char* what;
        Between between;
    };
    const Case cases[] = {
        {"right after the lookup", Between::Nothing},
        {"after the lookup of another plain file", Between::PlainFileLookup},
        {"after the lookup of another host path", Between::HostPathLookup},
    };
    for (const Case& c : cases) {
        for (const bool forRewrite : {false, true}) {
            SCOPED_TRACE(std::string(c.what) +
                         (forRewrite ? ", for its rewrite" : ", for reading"));
            TempDrives drives;
            drives.Write(u"c:\\a.txt", "old");
            drives.Write(u"c:\\new.txt", "new save");
            platform::FileSystem& view = drives.Fs();
            ASSERT_TRUE(view.IsPlainFile(u"c:\\a.txt"));
            fs::rename(drives.Host(u"c:\\new.txt"), drives.Host(u"c:\\a.txt"));
            if (c.between == Between::PlainFileLookup) {
                EXPECT_FALSE(view.IsPlainFile(u"c:\\new.txt"));
            } else if (c.between == Between::HostPathLookup) {
                EXPECT_EQ(view.ToHost(u"c:\\new.txt"), drives.Host(u"c:\\new.txt").string());
            }
            const auto open = [&] {
                return forRewrite ? view.OpenForRewrite(u"c:\\a.txt") : view.OpenFile(u"c:\\a.txt");
            };
            if (c.between == Between::Nothing) {
                EXPECT_EQ(ErrorOf([&] { open(); }), ErrorNumber::PathFileAccess);
            } else {
                const auto file = open();
                EXPECT_EQ(ReadAll(*file->ReadFromStart()), "new save");
            }
            EXPECT_EQ(drives.Read(u"c:\\a.txt"), "new save");
        }
    }
}

// The rules look at a backup name twice in a row, whether it leads to the opened file and whether a
// plain file is there: the second takes the first's lookup while that file is open and no other
// lookup came between. A backup made meanwhile by another program is then found by the exclusive
// create, which leaves it as it is.
TEST(OpenedFile, LooksAtABackupNameOnceForItsRules) {
    enum class Then { CopyToIt, CloseTheFile, LookUpAnotherName };
    struct Case {
        const char* what;
        Then then;
    };
    const Case cases[] = {
        {"the copy that follows", Then::CopyToIt},
        {"once the file is closed", Then::CloseTheFile},
        {"after a lookup of another name", Then::LookUpAnotherName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives drives;
        drives.Write(u"c:\\a.txt", "old");
        platform::FileSystem& view = drives.Fs();
        auto file = view.OpenForRewrite(u"c:\\a.txt");
        EXPECT_FALSE(file->IsSameFileAs(u"c:\\a.bak"));
        drives.Write(u"c:\\a.bak", "made meanwhile");
        switch (c.then) {
            case Then::CopyToIt:
                EXPECT_FALSE(view.IsPlainFile(u"c:\\a.bak"));
                EXPECT_EQ(ErrorOf([&] { file->CopyTo(u"c:\\a.bak"); }), ErrorNumber::FileExists);
                break;
            case Then::CloseTheFile:
                file.reset();
                EXPECT_TRUE(view.IsPlainFile(u"c:\\a.bak"));
                break;
            case Then::LookUpAnotherName:
                EXPECT_FALSE(file->IsSameFileAs(u"c:\\other.txt"));
                EXPECT_TRUE(view.IsPlainFile(u"c:\\a.bak"));
                break;
        }
        // Closed first: a read of a file under this process's own lease would wait out its break.
        file.reset();
        EXPECT_EQ(drives.Read(u"c:\\a.bak"), "made meanwhile");
        EXPECT_EQ(drives.Read(u"c:\\a.txt"), "old");
    }
}

TEST(CaseTwinsInTheView, TheExactNameWinsAndAnyOtherIsRefused) {
    TempDrives drives;
    drives.Write(u"c:\\README.TXT", "upper");
    drives.Write(u"c:\\readme.txt", "lower");
    platform::FileSystem& view = drives.Fs();
    EXPECT_EQ(ReadAll(*testing_support::OpenRead(view, u"c:\\README.TXT")), "upper");
    EXPECT_EQ(ReadAll(*testing_support::OpenRead(view, u"c:\\readme.txt")), "lower");
    EXPECT_EQ(ErrorOf([&] { view.IsPlainFile(u"c:\\Readme.txt"); }), ErrorNumber::PathFileAccess);
    EXPECT_EQ(ErrorOf([&] { view.OpenFile(u"c:\\Readme.Txt"); }), ErrorNumber::PathFileAccess);
    EXPECT_EQ(view.FindPlainFiles(u"c:\\readme.*").size(), 2u);
}

TEST(HostErrors, AreToldAsTheyAre) {
    struct Case {
        int err;
        ErrorNumber number;
        const char16_t* words;
    };
    const Case cases[] = {
        {EACCES, ErrorNumber::PermissionDenied, u"アクセスが拒否されました。"},
        {EPERM, ErrorNumber::PermissionDenied, u"アクセスが拒否されました。"},
        {EMFILE, ErrorNumber::TooManyFiles, u"ファイルが多すぎます。"},
        {ENFILE, ErrorNumber::TooManyFiles, u"ファイルが多すぎます。"},
        {ENOMEM, ErrorNumber::OutOfMemory, u"メモリが不足しています。"},
        {EFBIG, ErrorNumber::DiskFull, u"ファイルを最後まで書き込めませんでした"},
        {ENOSPC, ErrorNumber::DiskFull, u"ディスクの空き容量が不足しています。"},
        {EIO, ErrorNumber::DeviceIo, u"デバイス I/O エラーです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const platform::PlatformError error = platform::FromErrno(c.err, u"c:\\a.txt");
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description().rfind(c.words, 0), 0u);
        EXPECT_NE(error.description().find(u"\nc:\\a.txt"), std::u16string::npos);
    }
}

TEST(PendingErrorList, KeepsEveryFailureOnceUntilCleared) {
    platform::PendingError pending;
    const platform::PlatformError first(ErrorNumber::DiskFull, u"c:\\a.txt");
    const platform::PlatformError second(ErrorNumber::PathFileAccess, u"c:\\b.txt");
    pending.Set(first);
    pending.Set(second);
    pending.Set(second);  // passed on by a caller: still one failure
    EXPECT_EQ(pending.Description(), second.description());
    EXPECT_EQ(pending.All(),
              (std::vector<std::u16string>{first.description(), second.description()}));
    pending.Clear();
    EXPECT_TRUE(pending.All().empty());
}

}  // namespace
