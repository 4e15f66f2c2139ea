// SPDX-License-Identifier: MIT
// Changes made through the host view: exclusive copies, deletes, renames that never replace,
// atomic replacement, rewriting in place and creating files, never through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/by_name_file_system.h"
#include "support/error_of.h"
#include "support/host_files.h"
#include "support/scripted_ui.h"
#include "support/temp_drives.h"

namespace {

using platform::ErrorNumber;
using platform::PlatformError;
using testing_support::ErrorOf;
using testing_support::ReadAll;
using testing_support::TempDrives;
using testing_support::Utf8;
namespace fs = std::filesystem;

// Makes changes through drive paths and checks the outcome from the host side, by listings,
// contents and lstat, which shows a link itself and not its target. Each test works on fresh
// temporary drives. Where a name may already be taken, `Occupy` puts one kind of entry there and
// the test loops over the kinds, comparing listings from before and after the refused call.
// Writers follow one order: Write any number of times, then finish once, and only then is the file
// read back.
struct stat LstatOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Kinds of entry that can stand where a new file is to be made.
enum class Occupant { File, DanglingLink, LinkToFile, Directory, Fifo };

// Puts an entry of the given kind at `path`, whose directory must exist. For LinkToFile it also
// writes c:\victim and makes a relative link to it, so `path` has to lie in the root of c: for the
// link to reach that file. A failed mkfifo ends this helper only, not the calling test.
void Occupy(TempDrives& drives, const std::u16string& path, Occupant occupant) {
    const fs::path host = drives.Host(path);
    switch (occupant) {
        case Occupant::File:
            drives.Write(path, "old");
            break;
        case Occupant::DanglingLink:
            fs::create_symlink("nowhere", host);
            break;
        case Occupant::LinkToFile:
            drives.Write(u"c:\\victim", "victim");
            fs::create_symlink("victim", host);
            break;
        case Occupant::Directory:
            fs::create_directory(host);
            break;
        case Occupant::Fifo:
            ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
            break;
    }
}

// The loops trace the enum value as a number, so 0 in a failure message is File and 4 is Fifo. A
// kind added to the enum is tested only if it is listed here too.
const Occupant kOccupants[] = {Occupant::File, Occupant::DanglingLink, Occupant::LinkToFile,
                               Occupant::Directory, Occupant::Fifo};

TEST(HostFileSystemCopy, CopiesBytesAndMode) {
    TempDrives drives;
    std::string data;
    // Since 7 is odd, each run of 256 bytes holds every byte value once, zero included (i = 37
    // gives 259, stored as 3). The length is no multiple of 4096, so the copy also has to handle a
    // short last block.
    for (int i = 0; i < 300000; ++i) data += static_cast<char>(i * 7);
    drives.Write(u"c:\\SONG.TXT", data);
    ::chmod(drives.Host(u"c:\\SONG.TXT").c_str(), 0640);
    testing_support::CopyFile(drives.Fs(), u"c:\\song.txt", u"c:\\song.bak");
    EXPECT_EQ(drives.Read(u"c:\\song.bak"), data);
    // The mask drops the file type and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(LstatOf(drives.Host(u"c:\\song.bak")).st_mode & 07777, 0640u);
    // The source keeps its letters, the target gets the letters asked for, and no helper file is
    // left beside them.
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"SONG.TXT", "song.bak"}));

    // With no bytes to write, the target must still come into being.
    drives.Write(u"c:\\empty", "");
    testing_support::CopyFile(drives.Fs(), u"c:\\empty", u"d:\\empty.bak");  // another drive
    EXPECT_EQ(drives.Read(u"d:\\empty.bak"), "");
}

TEST(HostFileSystemCopy, KeepsTheOwnerWhereTheProcessMaySetIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
    TempDrives drives;
    drives.Write(u"c:\\tool", "#!/bin/sh\n");
    const std::string source = drives.Host(u"c:\\tool").string();
    ASSERT_EQ(::chown(source.c_str(), 1234, 5678), 0);
    // This follows the chown because Linux clears the set-user-ID bit when an executable file
    // changes owner.
    ASSERT_EQ(::chmod(source.c_str(), 04755), 0);
    testing_support::CopyFile(drives.Fs(), u"c:\\tool", u"c:\\tool.bak");
    const struct stat copy = LstatOf(drives.Host(u"c:\\tool.bak"));
    EXPECT_EQ(copy.st_uid, 1234u);
    EXPECT_EQ(copy.st_gid, 5678u);
    // The set-user-ID bit survives only if the copy gets its mode after its owner.
    EXPECT_EQ(copy.st_mode & 07777, 04755u);
}

TEST(HostFileSystemCopy, NeverOverwritesWhatStandsAtTheTarget) {
    for (Occupant occupant : kOccupants) {
        SCOPED_TRACE(static_cast<int>(occupant));
        TempDrives drives;
        drives.Write(u"c:\\a.txt", "new data");
        // The occupant is A.BAK while the copy asks for a.bak, so the clash is found only if
        // letter case is ignored; on the host alone the two names could stand side by side.
        Occupy(drives, u"c:\\A.BAK", occupant);
        const auto before = drives.List(u"c:\\");
        EXPECT_EQ(
            ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\a.txt", u"c:\\a.bak"); }),
            ErrorNumber::FileExists);
        EXPECT_EQ(drives.List(u"c:\\"), before);
        if (occupant == Occupant::File) {
            EXPECT_EQ(drives.Read(u"c:\\A.BAK"), "old");
        }
        if (occupant == Occupant::LinkToFile) {
            // An unchanged victim shows that the copy did not write through the link.
            EXPECT_EQ(drives.Read(u"c:\\victim"), "victim");
        }
    }
}

TEST(HostFileSystemCopy, RefusesSourcesThatAreNoPlainFile) {
    TempDrives drives;
    drives.MakeDir(u"c:\\dir");
    ASSERT_EQ(::mkfifo(drives.Host(u"c:\\fifo").c_str(), 0600), 0);  // opening it must not hang
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\dir", u"c:\\x"); }),
              ErrorNumber::PathFileAccess);
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\fifo", u"c:\\x"); }),
              ErrorNumber::PathFileAccess);
    // A missing last name gives FileNotFound; in the next case a directory on the way is missing,
    // which gives PathNotFound.
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\none", u"c:\\x"); }),
              ErrorNumber::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\none\\a", u"c:\\x"); }),
              ErrorNumber::PathNotFound);
    drives.Write(u"c:\\a", "a");
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\a", u"c:\\no\\x"); }),
              ErrorNumber::PathNotFound);
    // A reserved device name stays reserved with an extension, so nul.txt is refused as a target.
    EXPECT_EQ(ErrorOf([&] { testing_support::CopyFile(drives.Fs(), u"c:\\a", u"c:\\nul.txt"); }),
              ErrorNumber::BadFileName);
    // None of the refused copies may leave an x behind.
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"a", "dir", "fifo"}));
}

TEST(HostFileSystemDelete, DeletesFilesAndLinksButNotTheirTargets) {
    TempDrives drives;
    drives.Write(u"c:\\Target.txt", "keep");
    fs::create_symlink("Target.txt", drives.Host(u"c:\\link"));
    fs::create_symlink("nowhere", drives.Host(u"c:\\dangling"));
    drives.MakeDir(u"c:\\dir");
    drives.Fs().DeleteFile(u"c:\\LINK");
    // The name has to be looked up without following the link; otherwise a link to nothing would
    // count as missing and could not be deleted.
    drives.Fs().DeleteFile(u"c:\\dangling");
    EXPECT_EQ(drives.Read(u"c:\\Target.txt"), "keep");
    EXPECT_EQ(ErrorOf([&] { drives.Fs().DeleteFile(u"c:\\dir"); }), ErrorNumber::PathFileAccess);
    EXPECT_EQ(ErrorOf([&] { drives.Fs().DeleteFile(u"c:\\none"); }), ErrorNumber::FileNotFound);
    drives.Fs().DeleteFile(u"c:\\target.txt");
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"dir"});
}

TEST(HostFileSystemRename, NeverReplacesAnything) {
    for (Occupant occupant : kOccupants) {
        SCOPED_TRACE(static_cast<int>(occupant));
        TempDrives drives;
        drives.Write(u"c:\\wp_hed.tmp", "block");
        // Taken as Game.doc and asked for as game.doc, so here too the clash depends on ignoring
        // letter case.
        Occupy(drives, u"c:\\Game.doc", occupant);
        const auto before = drives.List(u"c:\\");
        EXPECT_EQ(ErrorOf([&] { drives.Fs().RenameFile(u"c:\\wp_hed.tmp", u"c:\\game.doc"); }),
                  ErrorNumber::FileExists);
        EXPECT_EQ(drives.List(u"c:\\"), before);
        // A refused rename must leave the source with its contents, not just its name.
        EXPECT_EQ(drives.Read(u"c:\\wp_hed.tmp"), "block");
    }
}

TEST(HostFileSystemRename, RenamesAndKeepsTheGivenLetters) {
    TempDrives drives;
    drives.Write(u"c:\\WP_HED.TMP", "block");
    drives.Fs().RenameFile(u"c:\\wp_hed.tmp", u"c:\\GAME.doc");
    // The old name is matched in any letters, but the new one is stored exactly as given.
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"GAME.doc"});
    EXPECT_EQ(drives.Read(u"c:\\GAME.doc"), "block");
    EXPECT_EQ(ErrorOf([&] { drives.Fs().RenameFile(u"c:\\none", u"c:\\x"); }),
              ErrorNumber::FileNotFound);
}

TEST(HostFileSystemRename, RefusesNamesThatCannotBeCreated) {
    // The list holds forbidden punctuation, the control characters 0x01 and 0x1f, and device names
    // in mixed letters with and without an extension. The control character literals are split
    // because a hex escape takes in every hex digit that follows, so the b of "b.doc" would
    // otherwise become part of the character.
    const char16_t* names[] = {u"a\"b.doc",
                               u"a*b.doc",
                               u"a:b.doc",
                               u"a<b.doc",
                               u"a>b.doc",
                               u"a?b.doc",
                               u"a|b.doc",
                               u"a\x01"
                               u"b.doc",
                               u"a\x1f"
                               u"b.doc",
                               u"con",
                               u"PRN.doc",
                               u"Aux.txt",
                               u"nul",
                               u"com1.doc",
                               u"LPT9"};
    for (const char16_t* name : names) {
        TempDrives drives;
        drives.Write(u"c:\\wp_hed.tmp", "block");
        // The source exists and the target is free, so only the new name itself can be the reason
        // for the refusal.
        EXPECT_EQ(ErrorOf([&] {
                      drives.Fs().RenameFile(u"c:\\wp_hed.tmp", u"c:\\" + std::u16string(name));
                  }),
                  ErrorNumber::BadFileName)
            << Utf8(name);
        // Creating a file goes by the same rule for names as renaming one.
        EXPECT_EQ(ErrorOf([&] { drives.Fs().CreateOrEmpty(u"c:\\" + std::u16string(name)); }),
                  ErrorNumber::BadFileName)
            << Utf8(name);
        EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"wp_hed.tmp"});
    }
}

TEST(HostFileSystemReplace, TakesTheExistingNameAndIsAtomic) {
    TempDrives drives;
    drives.Write(u"c:\\SONG.WRD", "old");
    drives.Write(u"c:\\song.tmp", "new");
    drives.Fs().ReplaceFile(u"c:\\song.tmp", u"c:\\song.wrd");
    // The result keeps the letters of the file it replaced, SONG.WRD, not those of the call, and
    // the source name is gone.
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{"SONG.WRD"});
    EXPECT_EQ(drives.Read(u"c:\\SONG.WRD"), "new");

    // Only an existing plain file is replaced.
    drives.Write(u"c:\\x.tmp", "x");
    drives.MakeDir(u"c:\\dir");
    EXPECT_EQ(ErrorOf([&] { drives.Fs().ReplaceFile(u"c:\\x.tmp", u"c:\\none"); }),
              ErrorNumber::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { drives.Fs().ReplaceFile(u"c:\\x.tmp", u"c:\\dir"); }),
              ErrorNumber::PathFileAccess);
    // After both refusals x.tmp is still there, so a failed replace does not use up its source.
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"SONG.WRD", "dir", "x.tmp"}));
}

TEST(HostFileSystemReplace, ThroughALinkReplacesWhatItLeadsTo) {
    TempDrives drives;
    drives.Write(u"c:\\real.txt", "old");
    fs::create_symlink("real.txt", drives.Host(u"c:\\link.txt"));
    drives.Write(u"c:\\new.tmp", "new");
    drives.Fs().ReplaceFile(u"c:\\new.tmp", u"c:\\link.txt");
    // A bare host rename onto link.txt would have replaced the link itself; the link has to be
    // resolved first so that real.txt gets the new contents.
    EXPECT_TRUE(fs::is_symlink(drives.Host(u"c:\\link.txt")));
    EXPECT_EQ(drives.Read(u"c:\\real.txt"), "new");
}

TEST(HostFileSystemRewrite, KeepsInodeModeAndHardLinks) {
    TempDrives drives;
    // The old text is 26 bytes and the new one 3, so a rewrite that did not shorten the file would
    // leave a visible tail.
    drives.Write(u"c:\\Song.txt", "old content that is longer");
    ::chmod(drives.Host(u"c:\\Song.txt").c_str(), 0604);
    // The second name for the same inode shows whether the rewrite happens in place: a new file
    // renamed over Song.txt would leave the old text under c:\hard.
    ASSERT_EQ(::link(drives.Host(u"c:\\Song.txt").c_str(), drives.Host(u"c:\\hard").c_str()), 0);
    const struct stat before = LstatOf(drives.Host(u"c:\\Song.txt"));

    auto out = testing_support::OpenRewrite(drives.Fs(), u"c:\\song.txt");
    out->Write("new", 3);
    // An empty write is allowed and changes nothing.
    out->Write("", 0);
    out->Finish();
    const struct stat after = LstatOf(drives.Host(u"c:\\Song.txt"));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(drives.Read(u"c:\\hard"), "new");
    EXPECT_NE(ErrorOf([&] { out->Finish(); }), std::nullopt);  // finished once only
}

TEST(HostFileSystemRewrite, WritesThroughALinkButNeverCreates) {
    TempDrives drives;
    drives.Write(u"c:\\real.txt", "old");
    fs::create_symlink("real.txt", drives.Host(u"c:\\link.txt"));
    // Rewriting follows a link to an existing file, whereas CreateOrEmpty refuses a link at the
    // same place.
    auto out = testing_support::OpenRewrite(drives.Fs(), u"c:\\link.txt");
    out->Write("new", 3);
    out->Finish();
    EXPECT_EQ(drives.Read(u"c:\\real.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(drives.Host(u"c:\\link.txt")));

    // A blocking open of a FIFO for writing waits for a reader, so the refusal below must come
    // without such a wait.
    ASSERT_EQ(::mkfifo(drives.Host(u"c:\\fifo").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { testing_support::OpenRewrite(drives.Fs(), u"c:\\none"); }),
              ErrorNumber::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { testing_support::OpenRewrite(drives.Fs(), u"c:\\fifo"); }),
              ErrorNumber::PathFileAccess);
    EXPECT_FALSE(drives.Exists(u"c:\\none"));
}

TEST(HostFileSystemCreate, CreatesOrEmptiesARegularFileOnly) {
    TempDrives drives;
    {
        // The inner scope destroys the writer before the file is looked at.
        auto out = drives.Fs().CreateOrEmpty(u"c:\\wp_hed.tmp");
        out->Write("first", 5);
        out->Finish();
    }
    drives.Write(u"c:\\OLD.TMP", "old content");
    // The inode is noted so that the check below can tell emptying the existing file from putting
    // a new one in its place.
    const auto inode = LstatOf(drives.Host(u"c:\\OLD.TMP")).st_ino;
    {
        auto out = drives.Fs().CreateOrEmpty(u"c:\\old.tmp");
        out->Write("x", 1);
        out->Finish();
    }
    EXPECT_EQ(drives.Read(u"c:\\wp_hed.tmp"), "first");
    EXPECT_EQ(drives.Read(u"c:\\OLD.TMP"), "x");
    EXPECT_EQ(LstatOf(drives.Host(u"c:\\OLD.TMP")).st_ino, inode);
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"OLD.TMP", "wp_hed.tmp"}));
}

// Closed without its own sync, a file holds its bytes all the same and is closed once only.
TEST(HostFileSystemCreate, FinishesWithoutASyncOfItsOwn) {
    TempDrives drives;
    auto out = drives.Fs().CreateOrEmpty(u"c:\\wp_hed.tmp");
    out->Write("block", 5);
    out->FinishUnsynced();
    EXPECT_EQ(drives.Read(u"c:\\wp_hed.tmp"), "block");
    // Both ways of finishing use up the writer: after one of them, either call fails with
    // Unexpected.
    EXPECT_EQ(ErrorOf([&] { out->FinishUnsynced(); }), ErrorNumber::Unexpected);
    EXPECT_EQ(ErrorOf([&] { out->Finish(); }), ErrorNumber::Unexpected);
}

// The sync of a directory's file system opens the directory as the view names it: letter case
// ignored, with or without the closing backslash, through a link; anything else that is not a
// directory there is refused when the sync is opened, not when it runs.
TEST(HostFileSystemSync, OpensOnDirectoriesOnlyAndSyncsAgainAndAgain) {
    TempDrives drives;
    drives.MakeDir(u"c:\\Out");
    drives.Write(u"c:\\file.txt", "x");
    fs::create_directory_symlink("Out", drives.Host(u"c:\\linked"));
    // The elements are string pointers, and each is converted to a string of its own for the loop.
    for (const std::u16string dir : {u"c:\\out\\", u"c:\\OUT", u"c:\\", u"c:\\linked\\"}) {
        SCOPED_TRACE(Utf8(dir));
        const auto sync = drives.Fs().OpenDirectorySync(dir);
        // One opened sync can be run more than once; the second call must not find it used up.
        sync->Sync();
        sync->Sync();
    }
    // A plain file named as a directory gives PathNotFound, the same as a missing one, while a
    // drive letter the view does not have gives DiskNotReady.
    const std::pair<std::u16string, ErrorNumber> refused[] = {
        {u"c:\\missing\\", ErrorNumber::PathNotFound},
        {u"c:\\missing\\deeper\\", ErrorNumber::PathNotFound},
        {u"c:\\file.txt\\", ErrorNumber::PathNotFound},
        {u"z:\\", ErrorNumber::DiskNotReady},
    };
    for (const auto& entry : refused) {
        SCOPED_TRACE(Utf8(entry.first));
        EXPECT_EQ(ErrorOf([&] { drives.Fs().OpenDirectorySync(entry.first); }), entry.second);
    }
    EXPECT_EQ(drives.List(u"c:\\"), (std::vector<std::string>{"Out", "file.txt", "linked"}));
}

TEST(HostFileSystemCreate, NeverWritesThroughALinkOrIntoAnotherKind) {
    // Occupant::File is left out because a plain file is emptied and reused, not refused.
    const Occupant refused[] = {Occupant::DanglingLink, Occupant::LinkToFile, Occupant::Directory,
                                Occupant::Fifo};
    for (Occupant occupant : refused) {
        SCOPED_TRACE(static_cast<int>(occupant));
        TempDrives drives;
        Occupy(drives, u"c:\\wp_hed.tmp", occupant);
        const auto before = drives.List(u"c:\\");
        // The error differs from that of copy and rename: an entry of the wrong kind is
        // PathFileAccess here, not FileExists.
        EXPECT_EQ(ErrorOf([&] { drives.Fs().CreateOrEmpty(u"c:\\wp_hed.tmp"); }),
                  ErrorNumber::PathFileAccess);
        EXPECT_EQ(drives.List(u"c:\\"), before);
        if (occupant == Occupant::LinkToFile) {
            EXPECT_EQ(drives.Read(u"c:\\victim"), "victim");
        }
        if (occupant == Occupant::DanglingLink) {
            // Opening the dangling link with plain creation would have made its target, so the
            // target must still be missing.
            EXPECT_FALSE(drives.Exists(u"c:\\nowhere"));
        }
    }
}

TEST(HostFileSystemRead, ReadsSequentiallyToTheEnd) {
    TempDrives drives;
    std::string data(1 << 20, 'x');
    // The marks are 4099 bytes apart, 3 more than 4096, so their place shifts from block to block
    // and their value changes too (3 at 4099, 6 at 8198). A block that is lost, repeated or
    // swapped therefore shows up in the comparison.
    for (std::size_t i = 0; i < data.size(); i += 4099) data[i] = static_cast<char>(i);
    drives.Write(u"c:\\Big.Log", data);
    auto input = testing_support::OpenRead(drives.Fs(), u"c:\\big.log");
    EXPECT_EQ(ReadAll(*input), data);
    char c;
    // Reading on after the end gives 0 again and is no error.
    EXPECT_EQ(input->Read(&c, 1), 0u);

    std::string large(2 << 20, '\0');  // one read larger than the file's buffer
    auto again = testing_support::OpenRead(drives.Fs(), u"c:\\big.log");
    std::size_t total = 0;
    // A read may return less than was asked for, so the loop goes on until it gets 0. The buffer
    // is twice the file's size, so the space left never reaches zero and a result of 0 can only
    // mean the end.
    for (std::size_t got; (got = again->Read(large.data() + total, large.size() - total)) > 0;) {
        total += got;
    }
    EXPECT_EQ(large.substr(0, total), data);

    drives.MakeDir(u"c:\\dir");
    EXPECT_EQ(ErrorOf([&] { testing_support::OpenRead(drives.Fs(), u"c:\\dir"); }),
              ErrorNumber::PathFileAccess);
    EXPECT_EQ(ErrorOf([&] { testing_support::OpenRead(drives.Fs(), u"c:\\none"); }),
              ErrorNumber::FileNotFound);
}

TEST(HostFileSystemErrors, DescriptionCarriesTheDrivePath) {
    TempDrives drives;
    try {
        // The directory "work" does not exist either, which makes this PathNotFound and not
        // FileNotFound.
        testing_support::OpenRead(drives.Fs(), u"c:\\work\\none.txt");
        FAIL();
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PathNotFound);
        // The text is the message, a line feed, then the drive path as the caller gave it, not the
        // host path.
        EXPECT_EQ(e.description(), u"パスが見つかりません。\nc:\\work\\none.txt");
    }
}

}  // namespace
