// SPDX-License-Identifier: MIT
// Lookups of the host view: letter case, the plain-file rule, pattern searches, drives that are
// not ready, and the mapping between drive-letter and host paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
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
using testing_support::ErrorOf;
using testing_support::TempDrives;
using testing_support::Utf8;
namespace fs = std::filesystem;

// Narrow strings let the tests compare against plain literals and give readable failure messages.
// The order is kept.
std::vector<std::string> Utf8All(const std::vector<std::u16string>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts) out.push_back(Utf8(text));
    return out;
}

TEST(HostFileSystemCase, ExactNameWinsOverOneThatDiffersInCase) {
    TempDrives drives;
    // The two names differ in one letter's case, so this needs a host directory that tells case
    // apart. The contents show which of the two was opened.
    drives.Write(u"c:\\Song.txt", "upper");
    drives.Write(u"c:\\song.txt", "lower");
    auto input = testing_support::OpenRead(drives.Fs(), u"c:\\song.txt");
    char buffer[16];
    EXPECT_EQ(std::string(buffer, input->Read(buffer, sizeof buffer)), "lower");
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\Song.txt"), (drives.DriveDir('c') / "Song.txt").string());
}

TEST(HostFileSystemCase, EveryComponentMatchesIgnoringCase) {
    TempDrives drives;
    drives.Write(u"c:\\Work\\DATA\\SONG.TXT", "x");
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\work\\data\\song.txt"));
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"C:\\WORK\\Data\\Song.Txt"));
    // The answer carries the letters stored on the host for each component, not those of the
    // request.
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\work\\data\\song.txt"),
              (drives.DriveDir('c') / "Work" / "DATA" / "SONG.TXT").string());
    EXPECT_EQ(testing_support::FileSize(drives.Fs(), u"c:\\work\\data\\song.txt"), 1u);
}

TEST(HostFileSystemCase, EveryLetterOfTheAlphabetIsFoldedBothWays) {
    TempDrives drives;
    // The extension keeps the two names from matching each other. The first lookup asks in small
    // letters for a name stored in capitals, the second the reverse, so folding has to work from
    // either side.
    drives.Write(u"c:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ", "upper");
    drives.Write(u"c:\\abcdefghijklmnopqrstuvwxyz.txt", "lower");
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\abcdefghijklmnopqrstuvwxyz"),
              (drives.DriveDir('c') / "ABCDEFGHIJKLMNOPQRSTUVWXYZ").string());
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT"),
              (drives.DriveDir('c') / "abcdefghijklmnopqrstuvwxyz.txt").string());
}

// Whatever order the creation left in the directory, the exact name is the one taken, and a name
// that fits several variants only ignoring case names none of them: they are different files on
// this host, and which one was meant cannot be told.
TEST(HostFileSystemCase, AmongSeveralVariantsOfANameOnlyTheExactOneIsTaken) {
    std::vector<std::string> variants{"Song.txt", "sONG.TXT", "SONG.txt", "song.Txt"};
    // next_permutation covers all the orders only when it starts from the sorted one. Four names
    // give 24 rounds.
    std::sort(variants.begin(), variants.end());
    do {
        SCOPED_TRACE("made in the order " + variants[0] + " " + variants[1] + " " + variants[2] +
                     " " + variants[3]);
        // Each round gets new drives, so the order of creation is all that differs between rounds.
        TempDrives drives;
        const fs::path dir = drives.DriveDir('c');
        for (const std::string& name : variants) testing_support::WriteHostFile(dir / name, name);
        EXPECT_EQ(drives.Fs().ToHost(u"c:\\sONG.TXT"), (dir / "sONG.TXT").string());
        // "song.txt" is none of the four spellings but equals each of them ignoring case. The
        // lookup throws instead of picking one, and so does IsPlainFile below, where false would
        // wrongly say that there is no such file.
        EXPECT_EQ(testing_support::ErrorOf([&] { drives.Fs().ToHost(u"c:\\song.txt"); }),
                  platform::ErrorNumber::PathFileAccess);
        EXPECT_EQ(testing_support::ErrorOf([&] { drives.Fs().IsPlainFile(u"c:\\SONG.TXT"); }),
                  platform::ErrorNumber::PathFileAccess);
    } while (std::next_permutation(variants.begin(), variants.end()));
}

TEST(HostFileSystemCase, MissingComponentsKeepTheirLetters) {
    TempDrives drives;
    drives.MakeDir(u"c:\\Work");
    // "work" exists and takes its stored spelling "Work". From the first missing name on, the
    // request's own letters are kept, so a file created at this path is named as the caller wrote
    // it.
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\work\\New\\File.TXT"),
              (drives.DriveDir('c') / "Work" / "New" / "File.TXT").string());
}

TEST(HostFileSystemCase, OnlyAsciiLettersHaveCase) {
    TempDrives drives;
    drives.Write(u"c:\\ＡＢＣ.txt", "x");  // full-width letters
    // The extension matches ignoring case while the full-width letters are the same. In the next
    // line just those letters differ in case, and the file is not found.
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\ＡＢＣ.TXT"));
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\ａｂｃ.txt"));
}

TEST(HostFileSystemCase, ListingSeesEntriesAddedAndRemovedSinceItWasRead) {
    TempDrives drives;
    drives.Write(u"c:\\A.TXT", "a");
    ASSERT_TRUE(drives.Fs().IsPlainFile(u"c:\\a.txt"));  // the directory's listing is kept now
    // This puts a negative answer to the test as well: once B.TXT appears, the earlier "no" must
    // not be repeated.
    ASSERT_FALSE(drives.Fs().IsPlainFile(u"c:\\b.txt"));

    // Changed behind the view's back.
    drives.Write(u"c:\\B.TXT", "b");
    fs::remove(drives.Host(u"c:\\A.TXT"));
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\b.txt"));
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\a.txt"));

    // Changed by the view itself.
    drives.Fs().RenameFile(u"c:\\b.txt", u"c:\\C.TXT");
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\c.txt"));
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\b.txt"));
    drives.Fs().DeleteFile(u"c:\\c.txt");
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\c.txt"));
    EXPECT_EQ(drives.List(u"c:\\"), std::vector<std::string>{});
}

TEST(HostFileSystemLookup, PlainFileRule) {
    TempDrives drives;
    drives.Write(u"c:\\file.txt", "x");
    drives.Write(u"c:\\.profile", "x");
    drives.MakeDir(u"c:\\dir");
    // A fifo is neither a directory nor a regular file, so a rule that just excluded directories
    // would let it through.
    ASSERT_EQ(::mkfifo(drives.Host(u"c:\\fifo").c_str(), 0600), 0);
    // Link targets are relative and are resolved from the directory holding the link, so they work
    // wherever the temporary drive lies.
    fs::create_symlink("file.txt", drives.Host(u"c:\\to-file"));
    fs::create_symlink("nowhere", drives.Host(u"c:\\dangling"));
    fs::create_symlink("dir", drives.Host(u"c:\\to-dir"));
    // This link points to itself, so following it never reaches a file and the host reports an
    // error. The expected answer is still a plain false.
    fs::create_symlink("loop", drives.Host(u"c:\\loop"));

    // Links are judged by what they lead to: the one to a file counts, the one to a directory does
    // not. A missing parent, or a file used as if it were a directory, gives false and not an
    // exception.
    const struct {
        const char16_t* path;
        bool plain;
    } cases[] = {
        {u"c:\\file.txt", true},    {u"c:\\.profile", true},       {u"c:\\to-file", true},
        {u"c:\\dir", false},        {u"c:\\fifo", false},          {u"c:\\dangling", false},
        {u"c:\\to-dir", false},     {u"c:\\loop", false},          {u"c:\\", false},
        {u"c:\\absent.txt", false}, {u"c:\\absent\\a.txt", false}, {u"c:\\file.txt\\a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drives.Fs().IsPlainFile(c.path), c.plain) << Utf8(c.path);
    }
}

TEST(HostFileSystemLookup, DriveThatIsNotReadyFailsEveryAccess) {
    TempDrives drives;
    auto& fs = drives.Fs();
    const std::u16string p = u"z:\\a.txt";
    // Wrapping the calls in functions that return nothing lets operations with different results
    // share one table. The copy has its target on a working drive, so its error has to come from
    // the source.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"IsPlainFile", [&] { fs.IsPlainFile(p); }},
        {"FindPlainFiles", [&] { fs.FindPlainFiles(u"z:\\*.txt"); }},
        {"FileSize", [&] { testing_support::FileSize(fs, p); }},
        {"CopyFile", [&] { testing_support::CopyFile(fs, p, u"c:\\b.txt"); }},
        {"DeleteFile", [&] { fs.DeleteFile(p); }},
        {"OpenRead", [&] { testing_support::OpenRead(fs, p); }},
        {"CreateOrEmpty", [&] { fs.CreateOrEmpty(p); }},
        {"SetCurrentDrive", [&] { fs.SetCurrentDrive(u"z:"); }},
        {"CurrentDirectory", [&] { fs.CurrentDirectory(u"z:"); }},
        {"Subdirectories", [&] { fs.Subdirectories(u"z:\\"); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(ErrorOf(call), ErrorNumber::DiskNotReady) << name;
    }
    // The refused SetCurrentDrive above must leave the current drive as it was.
    EXPECT_EQ(drives.Fs().CurrentDrive(), u"c:");
}

TEST(HostFileSystemLookup, UnknownDriveLetterFails) {
    TempDrives drives;
    // A letter with no drive is an error even for IsPlainFile, and a different one from that of a
    // drive that exists but is not ready.
    EXPECT_EQ(ErrorOf([&] { drives.Fs().IsPlainFile(u"q:\\a.txt"); }), ErrorNumber::PathNotFound);
    EXPECT_EQ(ErrorOf([&] { drives.Fs().SetCurrentDrive(u"q:"); }), ErrorNumber::PathNotFound);
}

TEST(HostFileSystemLookup, DotComponentsNeverLeaveTheDrive) {
    TempDrives drives;
    drives.Write(u"c:\\a\\x.txt", "x");
    // This file really exists just above the drives, so a ".." that climbed out would find it and
    // the check for false below would fail.
    testing_support::WriteHostFile(drives.Root() / "outside.txt", "secret");
    const std::string c = drives.DriveDir('c').string();
    // At the root ".." has nowhere to go and is dropped: both are used up there, leaving
    // outside.txt directly under the drive's directory.
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\..\\..\\outside.txt"), c + "/outside.txt");
    EXPECT_FALSE(drives.Fs().IsPlainFile(u"c:\\..\\outside.txt"));
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\a\\.\\..\\a\\x.txt"));
    // Slashes separate names just as backslashes do, even when mixed in one path.
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\a/../../outside.txt"), c + "/outside.txt");
    // The explicit length of 6 keeps the NUL and the "b" after it; without it the string would end
    // at "a". Host calls stop at a NUL, so such a name would reach another file and is refused
    // instead.
    EXPECT_EQ(ErrorOf([&] { drives.Fs().IsPlainFile(std::u16string(u"c:\\a\0b", 6)); }),
              ErrorNumber::BadFileName);
}

// The view remembers the directory of the last path it resolved; whatever that was, a path leads
// where it leads for a view that meets it first.
TEST(HostFileSystemLookup, APathLeadsWhereItLeadsWhateverWasLookedUpBefore) {
    TempDrives drives;
    drives.Write(u"c:\\Work\\Data\\Song.txt", "c");
    drives.Write(u"c:\\Work\\Data\\Sub\\y.txt", "c");
    drives.Write(u"c:\\Work\\x.txt", "c");
    // The same names exist on both drives, so a remembered directory used for the wrong drive
    // would show in the host path.
    drives.Write(u"d:\\Work\\Data\\Song.txt", "d");
    // The spellings vary one thing at a time around a single directory: letter case, the drive's
    // case, slashes, dot components, a trailing or doubled separator, a missing drive. These are
    // the places where a comparison with the remembered directory could go wrong.
    const std::u16string paths[] = {
        u"c:\\Work\\Data\\Song.txt", u"c:\\Work\\Data\\song.txt", u"C:\\Work\\Data\\Song.txt",
        u"c:/Work/Data/Song.txt",    u"c:\\work\\data\\SONG.TXT", u"c:\\Work\\Data\\..\\x.txt",
        u"c:\\Work\\Data\\.",        u"c:\\Work\\Data\\..",       u"c:\\Work\\Data\\Sub\\y.txt",
        u"c:\\Work\\Data\\",         u"c:\\Work\\Data\\missing",  u"\\Work\\Data\\Song.txt",
        u"d:\\Work\\Data\\Song.txt", u"d:\\Work\\Data\\song.txt", u"c:\\Work\\Data\\\\Song.txt",
    };
    const std::map<char16_t, std::string> letters{{u'c', drives.DriveDir('c').string()},
                                                  {u'd', drives.DriveDir('d').string()}};
    // Where each path leads for a view that meets it first, and then after any two others.
    std::map<std::u16string, std::pair<std::string, bool>> leads;
    for (const std::u16string& path : paths) {
        // A view of its own for each path keeps the expected values free of earlier paths.
        platform::HostFileSystem fresh(letters);
        leads[path] = {fresh.ToHost(path), fresh.IsPlainFile(path)};
    }
    for (const std::u16string& first : paths) {
        for (const std::u16string& second : paths) {
            for (const std::u16string& path : paths) {
                SCOPED_TRACE(Utf8(first) + ", " + Utf8(second) + ", then " + Utf8(path));
                // The 15 paths give 3375 combinations, each with a new view whose only history is
                // the two lookups that follow. One goes through IsPlainFile and the other through
                // ToHost, so both ways of filling the memory are covered.
                platform::HostFileSystem seen(letters);
                (void)seen.IsPlainFile(first);
                (void)seen.ToHost(second);
                EXPECT_EQ(seen.ToHost(path), leads[path].first);
                EXPECT_EQ(seen.IsPlainFile(path), leads[path].second);
            }
        }
    }
}

TEST(HostFileSystemSearch, PatternTable) {
    TempDrives drives;
    for (const char16_t* name :
         {u"a.txt", u"B.TXT", u"abc.doc", u"axc.txt", u"abcd.txt", u"readme", u".hidden.txt"}) {
        drives.Write(std::u16string(u"c:\\w\\") + name, "x");
    }
    // The directory and the fifo match *.txt by name and must still be left out, while the link to
    // a.txt must be found.
    drives.MakeDir(u"c:\\w\\dir.txt");
    ASSERT_EQ(::mkfifo(drives.Host(u"c:\\w\\fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("a.txt", drives.Host(u"c:\\w\\link.txt"));

    // "?" stands for exactly one character: "a?c.*" takes abc.doc and axc.txt but not abcd.txt,
    // where a "d" follows the "c". "*.*" also takes readme, which has no dot, and "*" takes names
    // that begin with one. A missing directory, or a file in its place, gives an empty result and
    // no error.
    const struct {
        const char16_t* pattern;
        std::vector<std::string> expected;  // sorted
    } cases[] = {
        {u"c:\\w\\*.txt", {".hidden.txt", "B.TXT", "a.txt", "abcd.txt", "axc.txt", "link.txt"}},
        {u"c:\\W\\*.TXT", {".hidden.txt", "B.TXT", "a.txt", "abcd.txt", "axc.txt", "link.txt"}},
        {u"c:\\w\\a?c.*", {"abc.doc", "axc.txt"}},
        {u"c:\\w\\*",
         {".hidden.txt", "B.TXT", "a.txt", "abc.doc", "abcd.txt", "axc.txt", "link.txt", "readme"}},
        {u"c:\\w\\*.*",
         {".hidden.txt", "B.TXT", "a.txt", "abc.doc", "abcd.txt", "axc.txt", "link.txt", "readme"}},
        {u"c:\\w\\b.txt", {"B.TXT"}},
        {u"c:\\w\\*.lzh", {}},
        {u"c:\\missing\\*.txt", {}},
        {u"c:\\w\\a.txt\\*", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found = Utf8All(drives.Fs().FindPlainFiles(c.pattern));
        // The results are sorted by byte value to match the table, so the test does not depend on
        // the order the search returns them in.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << Utf8(c.pattern);
    }
}

TEST(HostFileSystemSearch, NamesThatAreNotUtf8ComeBackAsTheyAre) {
    TempDrives drives;
    // The second byte, 0x5c, is also the code of the backslash, so the name would break in two if
    // it were taken for a separator.
    const std::string sjis = "\x83\x5c\x83\x74\x83\x67.txt";  // Shift_JIS bytes, not UTF-8
    testing_support::WriteHostFile(drives.DriveDir('c') / sjis, "x");
    const auto found = drives.Fs().FindPlainFiles(u"c:\\*.txt");
    ASSERT_EQ(found.size(), 1u);
    // The text form has to lead back to the very same bytes, or a file that was found could not be
    // opened again.
    EXPECT_EQ(platform::TextToHostName(found[0]), sjis);
    EXPECT_TRUE(drives.Fs().IsPlainFile(u"c:\\" + found[0]));
}

TEST(HostFileSystemDrives, CurrentDirectoryIsKeptPerDrive) {
    TempDrives drives;
    drives.MakeDir(u"c:\\Work\\Sub");
    drives.MakeDir(u"d:\\Other");
    auto& fs = drives.Fs();
    // z: is listed although it is not ready: the list tells which drives there are, not which can
    // be used.
    EXPECT_EQ(Utf8All(fs.Drives()), (std::vector<std::string>{"c:", "d:", "z:"}));
    EXPECT_EQ(fs.CurrentDrive(), u"c:");
    EXPECT_EQ(fs.CurrentDirectory(u"c:"), u"c:\\");
    EXPECT_EQ(fs.CurrentDirectory(u"d:"), u"d:\\");

    fs.SetCurrentDirectory(u"c:\\work\\sub");
    fs.SetCurrentDirectory(u"d:\\other");
    EXPECT_EQ(fs.CurrentDrive(), u"c:");  // a directory change leaves the drive
    // The directory was set in small letters and is reported as it is spelled on the host.
    EXPECT_EQ(fs.CurrentDirectory(u"c:"), u"c:\\Work\\Sub");
    EXPECT_EQ(fs.CurrentDirectory(u"d:"), u"d:\\Other");
    // The letter is accepted in either case and reported in small.
    fs.SetCurrentDrive(u"D:");
    EXPECT_EQ(fs.CurrentDrive(), u"d:");
    EXPECT_EQ(fs.CurrentDirectory(u"c:"), u"c:\\Work\\Sub");

    // Relative paths start at the drive's current directory.
    drives.Write(u"c:\\Work\\Sub\\x.txt", "x");
    // Without a backslash after the colon the path starts at c:'s own current directory,
    // \Work\Sub, even though d: is the current drive here.
    EXPECT_TRUE(fs.IsPlainFile(u"c:x.txt"));
    // From \Work\Sub the ".." leads up to \Work, and "sub" then matches Sub ignoring case.
    EXPECT_TRUE(fs.IsPlainFile(u"c:..\\sub\\x.txt"));
    fs.SetCurrentDrive(u"c:");
    EXPECT_TRUE(fs.IsPlainFile(u"x.txt"));
    // A file is no directory to change to, and the error is the same as for a missing one. Neither
    // attempt moves the drive's current directory, as the last check shows.
    EXPECT_EQ(ErrorOf([&] { fs.SetCurrentDirectory(u"c:\\work\\sub\\x.txt"); }),
              ErrorNumber::PathNotFound);
    EXPECT_EQ(ErrorOf([&] { fs.SetCurrentDirectory(u"c:\\nowhere"); }), ErrorNumber::PathNotFound);
    EXPECT_EQ(fs.CurrentDirectory(u"c:"), u"c:\\Work\\Sub");
}

TEST(HostFileSystemDrives, StartsOnTheDriveHoldingTheWorkingDirectory) {
    TempDrives drives;
    fs::create_directories(drives.DriveDir('d') / "Start" / "Here");
    // The working directory belongs to the whole process, so it is saved here and put back as soon
    // as the view is built. The checks come after that, which shows that the view took its
    // starting point when it was constructed.
    const fs::path before = fs::current_path();
    fs::current_path(drives.DriveDir('d') / "Start" / "Here");
    platform::HostFileSystem view(std::map<char16_t, std::string>{
        {u'c', drives.DriveDir('c').string()}, {u'd', drives.DriveDir('d').string()}});
    fs::current_path(before);
    EXPECT_EQ(view.CurrentDrive(), u"d:");
    EXPECT_EQ(view.CurrentDirectory(u"d:"), u"d:\\Start\\Here");
    EXPECT_EQ(view.CurrentDirectory(u"c:"), u"c:\\");

    // A drive given through a link still holds its directory's real path.
    fs::create_directory_symlink(drives.DriveDir('d'), drives.Root() / "link-to-d");
    // The host reports the working directory without links, so it does not begin with the path the
    // drive was given as. The view has to compare real paths to see that e: holds it.
    fs::current_path(drives.DriveDir('d') / "Start");
    platform::HostFileSystem linked(
        std::map<char16_t, std::string>{{u'e', (drives.Root() / "link-to-d").string()}});
    fs::current_path(before);
    EXPECT_EQ(linked.CurrentDirectory(u"e:"), u"e:\\Start");
    // Both spellings of a host path, through the real directory and through the link, lead to the
    // same drive.
    EXPECT_EQ(linked.FromHost((drives.DriveDir('d') / "x.txt").string()), u"e:\\x.txt");
    EXPECT_EQ(linked.FromHost((drives.Root() / "link-to-d" / "y.txt").string()), u"e:\\y.txt");

    // A view built without a map has c: as its current drive, and that drive's directory leads
    // back to the process's working directory.
    platform::HostFileSystem host;
    EXPECT_EQ(host.CurrentDrive(), u"c:");
    EXPECT_EQ(host.ToHost(host.CurrentDirectory(u"c:")), fs::current_path().string());
}

TEST(HostFileSystemDrives, SubdirectoriesSortedIgnoringCase) {
    TempDrives drives;
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2"}) {
        drives.MakeDir(std::u16string(u"c:\\top\\") + name);
    }
    drives.Write(u"c:\\top\\file", "x");
    fs::create_symlink("beta", drives.Host(u"c:\\top\\Link"));
    fs::create_symlink("file", drives.Host(u"c:\\top\\filelink"));
    // Byte order would put ALPHA2 and Link before beta. The link to a directory is listed among
    // the subdirectories; the file and the link to it are not.
    EXPECT_EQ(Utf8All(drives.Fs().Subdirectories(u"c:\\TOP")),
              (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma", "Link"}));
    EXPECT_EQ(ErrorOf([&] { drives.Fs().Subdirectories(u"c:\\none"); }), ErrorNumber::PathNotFound);
}

TEST(HostFileSystemPaths, ToHostAndFromHost) {
    TempDrives drives;
    const std::string c = drives.DriveDir('c').string();
    const std::string d = drives.DriveDir('d').string();
    EXPECT_EQ(drives.Fs().ToHost(u"c:\\"), c);
    EXPECT_EQ(drives.Fs().ToHost(u"d:\\x\\y.txt"), d + "/x/y.txt");
    EXPECT_EQ(drives.Fs().FromHost(c), u"c:\\");
    EXPECT_EQ(drives.Fs().FromHost(d + "/x/./y.txt"), u"d:\\x\\y.txt");
    // The directory x does not exist here, so ".." is worked out from the text of the path alone.
    EXPECT_EQ(drives.Fs().FromHost(d + "/x/../y.txt"), u"d:\\y.txt");
    EXPECT_EQ(ErrorOf([&] { drives.Fs().FromHost("/definitely/elsewhere"); }),
              ErrorNumber::PathNotFound);
    // A relative path is refused, not completed from the working directory.
    EXPECT_EQ(ErrorOf([&] { drives.Fs().FromHost("relative/path"); }), ErrorNumber::PathNotFound);
    // A backslash inside a host name cannot separate names of the drive-letter path.
    EXPECT_EQ(drives.Fs().FromHost(c + "/a\\b"),
              u"c:\\a\xDC5C"
              u"b");

    // The drive with the longest directory holds a path; "/" holds everything else.
    const std::map<char16_t, std::string> nestedDrives{{u'c', "/"}, {u'e', d + "/"}};
    platform::HostFileSystem nested(nestedDrives);
    EXPECT_EQ(nested.FromHost(d + "/a.txt"), u"e:\\a.txt");
    EXPECT_EQ(nested.FromHost("/etc/hosts"), u"c:\\etc\\hosts");
    EXPECT_EQ(nested.ToHost(u"c:\\"), "/");
    // The root's own slash must not be doubled when a name is added to it.
    EXPECT_EQ(nested.ToHost(u"c:\\etc"), "/etc");

    // Paths of one directory after another, a drive's own directory and its neighbours among
    // them: each is located as it is by a view that meets it first.
    const std::string above = drives.DriveDir('d').parent_path().string();
    for (const std::string& host :
         {d + "/a.txt", d, d + "/b.txt", above + "/d", above + "/x.txt", d + "/s/c.txt",
          d + "/s/e.txt", d + "/s/../f.txt", d, above + "/d/g.txt"}) {
        // The new view uses the same map and has met no other path, while the nested one carries
        // its memory from path to path.
        platform::HostFileSystem fresh(nestedDrives);
        EXPECT_EQ(nested.FromHost(host), fresh.FromHost(host)) << host;
    }
    // The loop shows just that the two views agree, so this pins the actual value: a drive's own
    // directory is its root and not a path on c:.
    EXPECT_EQ(nested.FromHost(d), u"e:\\");
}

}  // namespace
