// SPDX-License-Identifier: MIT
#include "core/file_open.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/batch_fixture.h"
#include "core/selection.h"
#include "core/text_rules.h"
#include "platform/cp932.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace {

using UiCall = testing_support::ScriptedUi::Call;
using namespace std::string_literals;
using Op = testing_support::FaultyFileSystem::Op;
using testing_support::Utf8;
namespace fs = std::filesystem;

// The text ScriptedUi records when mode 2, the newline conversion, names the file it is working
// on. Mode 3 announces its files with another text, so helpers built on this prefix do not see
// them.
const std::string kFilePrefix = "SetFileLine:変更中のﾌｧｲﾙ: ";

// `path` has to be given lower-cased, because the batch shows the lower-cased selection.
std::string File(const std::string& path) {
    return kFilePrefix + path;
}

// The whole record is compared as one string, so the bars and the number at its end must match as
// well as the wording. The path appears as the batch joined it, for instance "c:\work\..\a.txt"
// with the dots still in it.
std::string NotFound(const std::string& path) {
    return "ShowMessage:「" + path + "」\nファイルが見つかりません。|16|";
}

// The wording comes from DescriptionOf rather than from a literal, so the expectation follows the
// platform's table. `detail` is the path or pattern that failed. The ending differs from that of
// NotFound, which keeps the two kinds of message apart in a comparison.
std::string Report(platform::ErrorNumber number, const std::string& detail) {
    return "ShowMessage:" + Utf8(platform::DescriptionOf(number)) + "\n" + detail + "|0|";
}

// What ScriptedUi's failing calls leave pending.
const std::string kScriptedFailure = Report(platform::ErrorNumber::DeviceIo, "scripted failure");

// The driver over temporary drives c: and d: and the not-ready z:, through a file system that
// records every call, so that a test sees which paths were looked up.
class FileOpenTest : public testing_support::BatchTest {
  protected:
    // `path` is a drive path written with the host's letter case, e.g. u"c:\\Work\\a.txt".
    void Put(const std::u16string& path, const std::string& bytes = "line\n") {
        // The parent directories come into being with the file: after Reset the drives are bare,
        // yet the cases put files such as c:\work\sub\a.txt straight away.
        drives.Write(path, bytes);
    }
    // Empty drives holding only `files`, and fresh records of the calls.
    void Reset(const std::vector<std::u16string>& files) {
        // The whole drive directory goes, not just the listed files, because a batch leaves
        // backups that a pattern of the next case could match. State, pending errors, planned
        // faults and the settings of `ui` are not touched here; a test that changes them inside a
        // loop has to set them again itself.
        for (const char drive : {'c', 'd'}) {
            fs::remove_all(drives.DriveDir(drive));
            fs::create_directories(drives.DriveDir(drive));
        }
        // Files are written before the records are cleared, so the records start empty whatever
        // the set-up did.
        for (const auto& f : files) Put(f);
        ui.calls.clear();
        faulty.calls.clear();
    }

    // FileOpen lower-cases the string it is given in place. The selection is therefore taken by
    // value and handed back, which lets a test compare what the caller's string has become while
    // its own case table stays as it was.
    std::u16string Run(std::int16_t mode, std::u16string selection) {
        state.Mode = mode;
        core::FileOpen(ctx, selection);
        return selection;
    }

    // The paths the operation worked on, as the newline conversion shows them.
    std::vector<std::string> Handed() const {
        // rfind with position 0 tests only the start of the record, so a message that merely
        // contained the prefix would not count. What is left after the prefix is the path alone.
        std::vector<std::string> paths;
        for (const auto& call : ui.calls) {
            if (call.rfind(kFilePrefix, 0) == 0) paths.push_back(call.substr(kFilePrefix.size()));
        }
        return paths;
    }
    // The files worked on and the messages, in the order in which they came.
    std::vector<std::string> Events() const {
        // Leaving out the calls of the frame lets a test state how found files, missing files and
        // the final report follow one another without repeating the frame.
        return ui.Only({"SetFileLine", "Beep", "ShowMessage"});
    }
    // The calls of the driver and its preparation alone.
    std::vector<std::string> Frame() const {
        // SetFileLine is left out on purpose: the same expected frame then holds for no files or
        // for many. Beep and ShowMessage are kept, so an unexpected complaint breaks the
        // comparison.
        return ui.Only({"ChooseOutDir", "SetBusy", "ShowProgress", "RefreshMain", "Beep",
                        "ShowMessage", "CloseProgress"});
    }
};

// The caption is that of mode 2. Tests of modes 1 and 3 spell out their own opening calls.
const std::vector<std::string> kOpen = {"SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更",
                                        "RefreshMain"};
// The order matters: the progress window closes before the busy state ends.
const std::vector<std::string> kClose = {"CloseProgress", "SetBusy:false"};

// The batch's frame around the calls in the middle, then the end-of-batch report if any.
std::vector<std::string> Framed(std::vector<std::string> middle, const std::string& report = {}) {
    // For example, Framed({"Beep", m}, r) gives SetBusy:true, ShowProgress, RefreshMain, Beep, m,
    // CloseProgress, SetBusy:false, r. The report comes last because it is shown once the window
    // has closed; an empty one adds no entry.
    std::vector<std::string> all = kOpen;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), kClose.begin(), kClose.end());
    if (!report.empty()) all.push_back(report);
    return all;
}

// --- path forms -------------------------------------------------------------------------------

struct PathCase {
    const char* name;
    // Either one full path, or a directory followed by file names, with a NUL between the parts.
    std::u16string selection;
    std::vector<std::u16string> files;  // existing files
    // Written without a trailing backslash, except for a root, which stays "c:\".
    std::u16string lastDir;
    std::vector<std::string> handed;  // in this order
};

TEST_F(FileOpenTest, HandsEachSelectedFileOnAsALowerCasedFullPath) {
    // Selections with a NUL inside need the s suffix; without it the string would end at the first
    // NUL. In "c:\work", "b.txt", "a.b.c.txt" the first part is the directory and each name is
    // joined to it, giving c:\work\b.txt first. "c:" and "c:\" both stand for the root, and a name
    // that is itself a full path replaces the directory for that file only. A new name starting
    // with a digit from 0 to 7 would be swallowed by the \0 escape before it.
    const PathCase cases[] = {
        {"one file in a directory",
         u"c:\\work\\a.txt",
         {u"c:\\work\\a.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt"}},
        {"one file in the root", u"c:\\a.txt", {u"c:\\a.txt"}, u"c:\\", {"c:\\a.txt"}},
        {"several files, order kept",
         u"c:\\work\0b.txt\0a.b.c.txt\0c d.txt"s,
         {u"c:\\work\\a.b.c.txt", u"c:\\work\\b.txt", u"c:\\work\\c d.txt"},
         u"c:\\work",
         {"c:\\work\\b.txt", "c:\\work\\a.b.c.txt", "c:\\work\\c d.txt"}},
        {"several in a root with the backslash",
         u"c:\\\0a.txt\0b.txt"s,
         {u"c:\\a.txt", u"c:\\b.txt"},
         u"c:\\",
         {"c:\\a.txt", "c:\\b.txt"}},
        {"several in a root as a bare drive",
         u"c:\0a.txt\0b.txt"s,
         {u"c:\\a.txt", u"c:\\b.txt"},
         u"c:\\",
         {"c:\\a.txt", "c:\\b.txt"}},
        {"a full path among the names",
         u"c:\\work\0a.txt\0d:\\x\\b.txt\0c.txt"s,
         {u"c:\\work\\a.txt", u"d:\\x\\b.txt", u"c:\\work\\c.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt", "d:\\x\\b.txt", "c:\\work\\c.txt"}},
        {"upper-case letters",
         u"C:\\Work\\A.TXT",
         {u"c:\\Work\\a.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt"}},
        {"upper-case several",
         u"C:\\WORK\0A.txt"s,
         {u"c:\\work\\a.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.files);

        const std::u16string after = Run(2, c.selection);

        EXPECT_EQ(after, core::AsciiLower(c.selection)) << "the caller's string, lower-cased";
        EXPECT_EQ(Utf8(state.LastDir), Utf8(c.lastDir));
        EXPECT_EQ(Handed(), c.handed);
        // An empty middle means that no file caused a beep or a message.
        EXPECT_EQ(Frame(), Framed({}));
        EXPECT_EQ(state.FileCount, static_cast<std::int16_t>(c.handed.size()));
        EXPECT_FALSE(error.IsPending());
    }
}

struct EventCase {
    const char* name;
    std::u16string selection;
    std::vector<std::u16string> files;  // existing files
    std::u16string lastDir;             // "c:\\before" when the selection leaves it alone
    // Compared in order: a not-found message comes at the file's own place in the batch, a report
    // of a failure after the last file.
    std::vector<std::string> events;
};

TEST_F(FileOpenTest, ReportsWhatCannotBeWorkedOnAndGoesOn) {
    // A missing file, and a directory in place of a file, cost one beep and one message, and the
    // next name follows. The drive that is not ready gives both the not-found message at once and
    // the report at the end. Empty names, from two NULs in a row or one at the end, are passed
    // over silently. LastDir is taken from the text of the selection, so it becomes c:\work even
    // where that directory does not exist.
    const EventCase cases[] = {
        {"a file deleted after the selection",
         u"c:\\work\0a.txt\0b.txt\0c.txt"s,
         {u"c:\\work\\a.txt", u"c:\\work\\c.txt"},
         u"c:\\work",
         {File("c:\\work\\a.txt"), "Beep", NotFound("c:\\work\\b.txt"), File("c:\\work\\c.txt")}},
        {"a missing file in upper case",
         u"C:\\Work\\X.TXT",
         {},
         u"c:\\work",
         {"Beep", NotFound("c:\\work\\x.txt")}},
        {"a directory is not a plain file",
         u"c:\\work\\sub",
         {u"c:\\work\\sub\\a.txt"},
         u"c:\\work",
         {"Beep", NotFound("c:\\work\\sub")}},
        {"a drive that is not ready",
         u"z:\\a.txt",
         {},
         u"z:\\",
         {"Beep", NotFound("z:\\a.txt"), Report(platform::ErrorNumber::DiskNotReady, "z:\\a.txt")}},
        {"empty names",
         u"c:\\work\0a.txt\0\0b.txt\0"s,
         {u"c:\\work\\a.txt", u"c:\\work\\b.txt"},
         u"c:\\work",
         {File("c:\\work\\a.txt"), File("c:\\work\\b.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.files);
        // A value that no selection here names, so that an update by the batch can be told from a
        // value left over.
        state.LastDir = u"c:\\before";

        Run(2, c.selection);

        EXPECT_EQ(Utf8(state.LastDir), Utf8(c.lastDir));
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(ui.calls.front(), "SetBusy:true");
        // Checked through a filter, since the last call of all may be the report that follows the
        // frame.
        EXPECT_EQ(ui.Only({"CloseProgress", "SetBusy"}).back(), "SetBusy:false");
        EXPECT_FALSE(error.IsPending()) << "reported once and cleared";
    }
}

struct RefusedCase {
    const char* name;
    std::u16string selection;
    // These exist so that a wrongly made lookup would succeed and show up as a file worked on
    // instead of a refusal.
    std::vector<std::u16string> files;  // files that a lookup would find
    std::u16string lastDir;             // "c:\\before" when the selection leaves it alone
    std::vector<std::string> messages;  // inside the frame
    std::string report;                 // after it
};

// Strings the dialog never returns. A name is not followed out of the selection's directory and a
// path without a drive is not resolved against a current directory: they are not looked up at all.
// LastDir keeps its value unless the selection names a drive's directory.
TEST_F(FileOpenTest, DoesNotLookUpWhatWouldLeaveTheSelectedDirectory) {
    // Refused names and refused patterns are reported differently. A name gets a beep and a
    // not-found message inside the frame, one pair per name; a pattern gets a single BadFileName
    // report after the frame and no beep. With an empty head, "a.txt" is joined to "\a.txt".
    // "c:a.txt" is refused although it does set LastDir to c:\, because its drive is known.
    const RefusedCase cases[] = {
        {"an empty string", u"", {}, u"c:\\before", {}, ""},
        {"a separator at the start",
         u"\0a.txt"s,
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("\\a.txt")},
         ""},
        {"names that leave the head",
         u"c:\\work\0.\0..\0sub\\a.txt\0..\\a.txt\0../a.txt"s,
         {u"c:\\work\\sub\\a.txt", u"c:\\a.txt"},
         u"c:\\work",
         {"Beep", NotFound("c:\\work\\."), "Beep", NotFound("c:\\work\\.."), "Beep",
          NotFound("c:\\work\\sub\\a.txt"), "Beep", NotFound("c:\\work\\..\\a.txt"), "Beep",
          NotFound("c:\\work\\../a.txt")},
         ""},
        {"a full path name that climbs",
         u"c:\\work\0d:\\x\\..\\a.txt"s,
         {u"d:\\a.txt"},
         u"c:\\work",
         {"Beep", NotFound("d:\\x\\..\\a.txt")},
         ""},
        {"one file without a drive",
         u"a.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("a.txt")},
         ""},
        {"one file relative to a drive",
         u"c:a.txt",
         {u"c:\\a.txt"},
         u"c:\\",
         {"Beep", NotFound("c:a.txt")},
         ""},
        {"one file that climbs",
         u"c:\\work\\..\\a.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {"Beep", NotFound("c:\\work\\..\\a.txt")},
         ""},
        {"a network path",
         u"\\\\server\\share\\a.txt",
         {},
         u"c:\\before",
         {"Beep", NotFound("\\\\server\\share\\a.txt")},
         ""},
        {"a pattern without a drive",
         u"*.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {},
         Report(platform::ErrorNumber::BadFileName, "*.txt")},
        {"a pattern that climbs",
         u"c:\\work\\..\\*.txt",
         {u"c:\\a.txt"},
         u"c:\\before",
         {},
         Report(platform::ErrorNumber::BadFileName, "c:\\work\\..\\*.txt")},
        // The view reads the slash as a separator and would list c:\work, while the names would be
        // put into c:\.
        {"a pattern with a slash",
         u"c:\\work/*.txt",
         {u"c:\\a.txt", u"c:\\work\\a.txt"},
         u"c:\\",
         {},
         Report(platform::ErrorNumber::BadFileName, "c:\\work/*.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.files);
        state.LastDir = u"c:\\before";

        Run(2, c.selection);

        EXPECT_EQ(Utf8(state.LastDir), Utf8(c.lastDir));
        // The complete list is compared, not a filtered one, so a SetFileLine for a refused file
        // would fail the test too.
        EXPECT_EQ(ui.calls, Framed(c.messages, c.report));
        // An empty record shows that the refusal was decided from the text alone, before the file
        // system was asked.
        EXPECT_EQ(faulty.calls, std::vector<std::string>{});
        EXPECT_FALSE(error.IsPending());
    }
}

// The frame, from the preparation to the end of the batch, with the failure reported after it.
TEST_F(FileOpenTest, ReportsANotReadyDriveAfterTheProgressWindowHasClosed) {
    // The same failure speaks twice: as a missing file at its place in the batch, and as
    // DiskNotReady at the end, when the progress window can no longer cover or delay it.
    Run(2, u"z:\\a.txt");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{
                            "SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更", "RefreshMain", "Beep",
                            NotFound("z:\\a.txt"), "CloseProgress", "SetBusy:false",
                            Report(platform::ErrorNumber::DiskNotReady, "z:\\a.txt")}));
}

struct FaultCase {
    const char* name;
    Op operation;         // the call of the file system that fails
    std::u16string path;  // for the call on this path only
    std::vector<std::string> events;
};

// A failure is reported once, at the end, and the other files are worked on all the same.
TEST_F(FileOpenTest, ReportsAFailedFileSystemCallOnceAtTheEnd) {
    // The two cases fail at different stages. A failed lookup makes a.txt count as missing, so it
    // is never announced as worked on. A failed copy comes after the announcement, so there is no
    // not-found message. In both, b.txt is still processed and the report names a.txt, the path of
    // the failing call.
    const FaultCase cases[] = {
        {"a lookup",
         Op::IsPlainFile,
         u"c:\\work\\a.txt",
         {"Beep", NotFound("c:\\work\\a.txt"), File("c:\\work\\b.txt"),
          Report(platform::ErrorNumber::DeviceIo, "c:\\work\\a.txt")}},
        {"inside the operation",
         Op::CopyFile,
         u"c:\\work\\a.txt",
         {File("c:\\work\\a.txt"), File("c:\\work\\b.txt"),
          Report(platform::ErrorNumber::DeviceIo, "c:\\work\\a.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset({u"c:\\work\\a.txt", u"c:\\work\\b.txt"});
        // Reset leaves planned faults in place, so without this the lookup fault of the first case
        // would also strike in the second.
        faulty.ClearFaults();
        faulty.FailCallOn(c.operation, c.path);

        Run(2, u"c:\\work\0a.txt\0b.txt"s);

        EXPECT_EQ(Events(), c.events);
        // Events leaves out CloseProgress and SetBusy, so it cannot show where the report stands
        // relative to them. This looks at the unfiltered record.
        EXPECT_EQ(ui.calls.back(), c.events.back()) << "after the progress window has closed";
        // Holds for the failed copy as well: the original is not rewritten when the copy could not
        // be made.
        EXPECT_EQ(drives.Read(u"c:\\work\\a.txt"), "line\n") << "a's content is kept";
        EXPECT_FALSE(error.IsPending());
    }
}

// --- patterns ---------------------------------------------------------------------------------

std::vector<std::string> Sorted(std::vector<std::string> items) {
    // Sorting keeps duplicates, so a file handed on twice still makes the comparison fail;
    // collecting into a set would hide it.
    std::sort(items.begin(), items.end());
    return items;
}

struct PatternCase {
    const char* name;
    std::u16string pattern;
    std::vector<std::u16string> files;
    std::u16string lastDir;
    std::vector<std::string> handed;  // in any order: the directory's order is the host's
};

// The newline conversion leaves a .bak beside each file it rewrites; none of them is processed.
TEST_F(FileOpenTest, WorksOnEveryPlainFileThatMatchesAPatternOnce) {
    // Matching ignores the case of ASCII letters and does not descend: "*" finds B.TXT, handed on
    // as b.txt, but not sub or the file inside it. "?" stands for one character, so "?.*" takes
    // a.txt and leaves ab.txt. A pattern without a match is no error and shows just the empty
    // frame.
    const PatternCase cases[] = {
        {"every file of a directory",
         u"c:\\work\\*",
         {u"c:\\work\\a.txt", u"c:\\work\\B.TXT", u"c:\\work\\c.log", u"c:\\work\\sub\\d.txt",
          u"c:\\other.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt", "c:\\work\\b.txt", "c:\\work\\c.log"}},
        {"an extension",
         u"C:\\Work\\*.TXT",
         {u"c:\\work\\a.txt", u"c:\\work\\b.txt", u"c:\\work\\c.log"},
         u"c:\\work",
         {"c:\\work\\a.txt", "c:\\work\\b.txt"}},
        {"a drive's root",
         u"c:\\*.txt",
         {u"c:\\a.txt", u"c:\\b.log", u"c:\\work\\c.txt"},
         u"c:\\",
         {"c:\\a.txt"}},
        {"a question mark",
         u"c:\\work\\?.*",
         {u"c:\\work\\a.txt", u"c:\\work\\ab.txt"},
         u"c:\\work",
         {"c:\\work\\a.txt"}},
        {"nothing matches", u"c:\\work\\*.xyz", {u"c:\\work\\a.txt"}, u"c:\\work", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.files);

        Run(2, c.pattern);

        EXPECT_EQ(Utf8(state.LastDir), Utf8(c.lastDir));
        EXPECT_EQ(Sorted(Handed()), Sorted(c.handed));
        EXPECT_EQ(Frame(), Framed({})) << "no lookups, no not-found message";
        // Counting the files once more through the state would reveal a .bak that had been taken
        // up as a further file.
        EXPECT_EQ(state.FileCount, static_cast<std::int16_t>(c.handed.size()));
    }
}

// The header files that the batch writes into the directory of its logs are not taken for logs.
TEST_F(FileOpenTest, DoesNotTakeTheHeaderFilesOfTheBatchForLogs) {
    // Encoded to code page 932 because a log is read as bytes. Both logs get the same text and so
    // name the same archive, GAME.LZH.
    const std::string log =
        platform::cp932::Encode(u"補足説明：\r\nGAME.LZH\r\n－ダウンロード開始－\r\n");
    Reset({});
    Put(u"c:\\work\\a.log", log);
    Put(u"c:\\work\\b.log", log);
    // Output goes into the very directory being searched, where "*" would match a header file as
    // soon as it is written.
    ui.outDirAnswer = u"c:\\work";

    Run(3, u"c:\\work\\*");

    // Mode 3 has its own wording here, so Handed would find nothing.
    const std::string line = "SetFileLine:作成中のﾌｧｲﾙ: ";
    EXPECT_EQ(Sorted(ui.Only({"SetFileLine"})),
              (std::vector<std::string>{line + "c:\\work\\a.log", line + "c:\\work\\b.log"}));
    EXPECT_EQ(state.FileCount, 2);
    // Two logs naming one archive give two header files, GAME.doc and GAME.1: the second does not
    // overwrite the first.
    EXPECT_EQ(drives.List(u"c:\\work"),
              (std::vector<std::string>{"GAME.1", "GAME.doc", "a.log", "b.log"}));
}

TEST_F(FileOpenTest, ReportsAPatternSearchOnADriveThatIsNotReadyAtTheEnd) {
    Run(2, u"z:\\*.txt");
    // Unlike a single file on the same drive, a failed search brings no beep and no not-found
    // message, since there is no file name to complain about. The detail of the report is the
    // pattern itself.
    EXPECT_EQ(Frame(), Framed({}, Report(platform::ErrorNumber::DiskNotReady, "z:\\*.txt")));
    EXPECT_FALSE(error.IsPending());
}

// --- preparation --------------------------------------------------------------------------------

TEST_F(FileOpenTest, CancelledOutputDirectoryEndsTheBatchSilently) {
    Put(u"c:\\work\\a.log", "x\r\n");
    // Values of an earlier batch are planted so that the test can tell which of them a cancelled
    // batch resets: the count goes to 0, while the output directory stays.
    state.FileCount = 5;
    state.OutDir = u"d:\\old\\";
    state.DirChoice = u"G";  // left by an earlier batch
    // No answer at all stands for the cancelled dialog.
    ui.outDirAnswer.reset();

    Run(3, u"C:\\Work\\A.LOG");

    // The dialog comes before SetBusy and ShowProgress, so after a cancel there is no frame to
    // close. A stale DirChoice of "G" must not be taken for consent to go on.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"ChooseOutDir"});
    EXPECT_EQ(state.FileCount, 0);
    // LastDir is set before the dialog is asked, so the cancel does not undo it.
    EXPECT_EQ(Utf8(state.LastDir), "c:\\work");
    EXPECT_EQ(Utf8(state.OutDir), "d:\\old\\");
    EXPECT_EQ(drives.Read(u"c:\\work\\a.log"), "x\r\n");
    EXPECT_FALSE(error.IsPending());
}

TEST_F(FileOpenTest, OutputDirectoryEndsWithOneBackslash) {
    // A backslash is added only where there is none: "c:\out" becomes "c:\out\", while the root
    // "c:\" is kept and does not become "c:\\".
    const std::pair<std::u16string, std::string> cases[] = {
        {u"c:\\", "c:\\"}, {u"c:\\out", "c:\\out\\"}, {u"c:\\out\\sub", "c:\\out\\sub\\"}};
    for (const auto& [choice, outDir] : cases) {
        SCOPED_TRACE(Utf8(choice));
        ui.calls.clear();
        ui.outDirAnswer = choice;

        // The pattern matches nothing, so mode 3 runs its preparation and its closing calls
        // without writing a header file.
        Run(3, u"c:\\work\\*.none");

        EXPECT_EQ(Utf8(state.OutDir), outDir);
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"ChooseOutDir", "SetBusy:true",
                                                      "ShowProgress:ﾍｯﾀﾞﾌｧｲﾙ作成", "RefreshMain",
                                                      "CloseProgress", "SetBusy:false"}));
    }
}

TEST_F(FileOpenTest, PreparesModesOneAndTwoWithoutTheDialog) {
    const std::pair<std::int16_t, std::string> cases[] = {{1, "WRDﾌｧｲﾙの修正"},
                                                          {2, "改行ｺｰﾄﾞの変更"}};
    for (const auto& [mode, caption] : cases) {
        SCOPED_TRACE(mode);
        ui.calls.clear();
        // Emptied first, so that the "G" found afterwards must have been set by this call.
        state.DirChoice.clear();
        state.Mode = mode;

        // Called directly and not through FileOpen, so the expected calls stop after RefreshMain:
        // closing the frame is left to the driver.
        core::xyz(ctx);

        EXPECT_EQ(Utf8(state.DirChoice), "G");
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetBusy:true", "ShowProgress:" + caption,
                                                      "RefreshMain"}));
    }
}

TEST_F(FileOpenTest, ProcessesNothingInAModeWithoutAnOperation) {
    Put(u"c:\\work\\a.txt");
    // Values on both sides of the working modes 1 to 3. LastDir is still taken from the selection,
    // but no window call and no lookup follows, and the directory shows no backup.
    for (const std::int16_t mode : {0, 4, -1}) {
        SCOPED_TRACE(mode);
        ui.calls.clear();
        state.LastDir.clear();

        Run(mode, u"c:\\work\\a.txt");

        EXPECT_TRUE(ui.calls.empty());
        EXPECT_EQ(Utf8(state.LastDir), "c:\\work");
        EXPECT_EQ(drives.List(u"c:\\work"), std::vector<std::string>{"a.txt"});
        EXPECT_TRUE(faulty.calls.empty());
    }
}

// --- failing window services --------------------------------------------------------------------

struct FailingCase {
    const char* name;
    std::int16_t mode;
    // The calls that fail in this case. ScriptedUi still records a failing call, so it appears in
    // `calls` too.
    std::set<UiCall> failing;
    std::vector<std::string> calls;
    bool stillPending;  // the report itself could not be shown
};

TEST_F(FileOpenTest, ReportsAFailedWindowServiceOnceAtTheEnd) {
    // The selected file does not exist, so its beep and message serve as proof that the batch went
    // on after the failure.
    const std::string missing = NotFound("c:\\work\\x.txt");
    // A failure while the frame opens skips the remaining opening calls, but not the batch: when
    // SetBusy fails, ShowProgress and RefreshMain are missing, yet the file is looked up and both
    // closing calls are made. A failed Beep does not suppress the message after it. ChooseOutDir
    // is the exception: it ends the batch, and the report comes without a frame.
    const FailingCase cases[] = {
        {"SetBusy",
         2,
         {UiCall::SetBusy},
         {"SetBusy:true", "Beep", missing, "CloseProgress", "SetBusy:false", kScriptedFailure},
         false},
        {"ShowProgress",
         2,
         {UiCall::ShowProgress},
         {"SetBusy:true", "ShowProgress:改行ｺｰﾄﾞの変更", "Beep", missing, "CloseProgress",
          "SetBusy:false", kScriptedFailure},
         false},
        {"RefreshMain",
         1,
         {UiCall::RefreshMain},
         {"SetBusy:true", "ShowProgress:WRDﾌｧｲﾙの修正", "RefreshMain", "Beep", missing,
          "CloseProgress", "SetBusy:false", kScriptedFailure},
         false},
        {"Beep", 2, {UiCall::Beep}, Framed({"Beep", missing}, kScriptedFailure), false},
        {"CloseProgress",
         2,
         {UiCall::CloseProgress},
         Framed({"Beep", missing}, kScriptedFailure),
         false},
        {"ShowMessage",
         2,
         {UiCall::ShowMessage},
         Framed({"Beep", missing}, kScriptedFailure),
         true},
        {"ChooseOutDir", 3, {UiCall::ChooseOutDir}, {"ChooseOutDir", kScriptedFailure}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.calls.clear();
        ui.failing = c.failing;
        ui.outDirAnswer = u"c:\\out";
        // Left over as if from an earlier batch, so that a failing dialog cannot pass for one that
        // was answered.
        state.DirChoice = u"G";
        // The ShowMessage case leaves its error pending, which would otherwise carry over into the
        // case after it.
        error.Clear();

        Run(c.mode, u"c:\\work\\x.txt");

        EXPECT_EQ(ui.calls, c.calls);
        EXPECT_EQ(error.IsPending(), c.stillPending);
    }
}

// A name of code page 932 bytes holds ASCII letters as trail bytes (0x83 0x41 is one katakana):
// lower-casing the selection changes the letters of its ASCII characters only, so the backup is
// made under the file's own bytes with ".bak", not under another character's.
TEST_F(FileOpenTest, LowerCasingLeavesTheTrailBytesOfAShiftJisNameAlone) {
    // The unit 0xDC83 stands for a byte 0x83 kept undecoded. The literal is cut after each \xDC83
    // because a hex escape takes in all hex digits that follow, and the "A" or "a" would become
    // part of the number.
    const std::u16string name =
        u"\xDC83"
        u"A\xDC83"
        u"a.TXT";  // 0x83 0x41 0x83 0x61 ".TXT"
    Reset({u"c:\\" + name});
    ui.keepBackup = true;
    Run(2, u"c:\\" + name);
    std::set<std::string> names;
    // Names are read from the host directory itself, so the comparison is made on the raw bytes
    // that reached the disk.
    for (const auto& entry : fs::directory_iterator(drives.DriveDir('c'))) {
        names.insert(entry.path().filename().string());
    }
    // The file keeps its upper-case extension, and the backup repeats the stem byte for byte: 83
    // 41 83 61, then ".bak".
    EXPECT_EQ(names, (std::set<std::string>{"\x83"
                                            "A\x83"
                                            "a.TXT",
                                            "\x83"
                                            "A\x83"
                                            "a.bak"}));
    // The drive letter and the extension change, but the "A" after 0xDC83 is the second half of a
    // character and stays. The upper-casing below is the mirror image, where the "a" after 0xDC83
    // stays.
    EXPECT_EQ(core::AsciiLower(u"C:\\" + name),
              u"c:\\\xDC83"
              u"A\xDC83"
              u"a.txt");
    EXPECT_EQ(core::AsciiUpper(u"c:\\" + name),
              u"C:\\\xDC83"
              u"A\xDC83"
              u"a.TXT");
    EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
}

// ア (83 41) and ヂ (83 61) differ only in a trail byte that looks like a letter of another case:
// neither is the other's backup, so no question names the other's file and no backup is lost.
TEST_F(FileOpenTest, ShiftJisNamesThatDifferInATrailByteKeepTheirOwnBackups) {
    // Both paths consist of "c:\", 0xDC83 and one letter; only the case of that last letter tells
    // them apart. The substr(3) further down drops "c:\" to get the bare names.
    const std::u16string a =
        u"c:\\\xDC83"
        u"A";
    const std::u16string di =
        u"c:\\\xDC83"
        u"a";
    const struct {
        const char* what;
        std::vector<std::pair<std::u16string, std::string>> files;
        std::u16string selection;
        // The complete contents of the drive after the batch, not just the changed files, since
        // the number of entries is compared as well. A converted "a\r" becomes "a\r\n", and its
        // backup holds the old "a\r".
        std::vector<std::pair<std::u16string, std::string>> after;
    } cases[] = {
        {"ア.txt beside ヂ.bak",
         {{a + u".txt", "a\r"}, {di + u".bak", "the backup of another file"}},
         a + u".txt",
         {{a + u".txt", "a\r\n"},
          {a + u".bak", "a\r"},
          {di + u".bak", "the backup of another file"}}},
        {"a batch of ア.txt and ヂ.txt",
         {{a + u".txt", "a\r"}, {di + u".txt", "di\r"}},
         u"c:" + std::u16string(1, core::kSeparator) + a.substr(3) + u".txt" +
             std::u16string(1, core::kSeparator) + di.substr(3) + u".txt",
         {{a + u".txt", "a\r\n"},
          {a + u".bak", "a\r"},
          {di + u".txt", "di\r\n"},
          {di + u".bak", "di\r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset({});
        for (const auto& [path, bytes] : c.files) Put(path, bytes);
        ui.keepBackup = true;
        error.Clear();
        Run(2, c.selection);

        // Had the trail bytes been folded, ヂ.bak would be taken for an existing backup of ア.txt.
        EXPECT_TRUE(ui.Only({"AskYesNo"}).empty()) << "no question about another file's backup";
        for (const auto& [path, bytes] : c.after) {
            EXPECT_EQ(drives.Read(path), bytes) << Utf8(path);
        }
        // Counts the real directory entries, so a stray or misnamed backup fails the test even
        // when each expected file has the right contents. The first case expects 3 entries, the
        // second 4.
        const auto entries =
            std::distance(fs::directory_iterator(drives.DriveDir('c')), fs::directory_iterator());
        EXPECT_EQ(static_cast<std::size_t>(entries), c.after.size());
        EXPECT_FALSE(error.IsPending()) << Utf8(error.Description());
    }
}

}  // namespace
