// SPDX-License-Identifier: MIT
#include "core/selection.h"

#include <gtest/gtest.h>

#include "core/path_shape.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Utf8;

// Shared by the three tests whose function turns one path into another string; the rules differ,
// so the same input can have different results.
struct DirectoryCase {
    std::u16string path;
    std::u16string expected;
};

// The split is the last backslash at position 4 or later; without one the drive's root stands.
TEST(SelectionOneFileDirectory, SplitsAtLastBackslashFromPositionFour) {
    // Positions count from 1. In c:\work\a.txt the last backslash is at 8, so the first seven
    // characters remain. In c:\a.txt it is at 3, too early to split, so the first two characters
    // and a backslash are the result.
    const DirectoryCase cases[] = {
        {u"c:\\work\\a.txt", u"c:\\work"},
        {u"c:\\a.txt", u"c:\\"},
        {u"c:\\work\\sub\\a.b.c.txt", u"c:\\work\\sub"},
        {u"c:\\*.txt", u"c:\\"},
        {u"c:a.txt", u"c:\\"},      // whatever stands at position 3
        {u"c:\\\\a.txt", u"c:\\"},  // a backslash at position 4 splits before itself
        {u"", u"\\"},
        {u"a", u"a\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::OneFileDirectory(c.path), c.expected) << Utf8(c.path);
    }
}

TEST(SelectionSeveralFilesDirectory, GivesABareDriveItsRoot) {
    // Only the bare drive gains a backslash. The result may therefore end with one or not, and a
    // caller that appends a name has to handle both.
    const DirectoryCase cases[] = {
        {u"c:", u"c:\\"},
        {u"c:\\", u"c:\\"},
        {u"c:\\work", u"c:\\work"},
        {u"c:\\work\\", u"c:\\work\\"},  // kept as given
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::SeveralFilesDirectory(c.path), c.expected) << Utf8(c.path);
    }
}

struct NamesCase {
    std::u16string selection;
    std::vector<std::u16string> expected;
};

// Two separators in a row, or one at the end, yield an empty name instead of being skipped.
TEST(SelectionNames, KeepsOrderAndEmptyNames) {
    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals; without it each text would stop at its
    // first one. A name starting with a digit from 0 to 7 would need a split literal, since \0
    // would take that digit into its escape.
    const NamesCase cases[] = {
        {u"c:\\work\0a.txt"s, {u"a.txt"}},
        {u"c:\\work\0b.txt\0a.txt\0c d.txt"s, {u"b.txt", u"a.txt", u"c d.txt"}},
        {u"c:\\work\0a.txt\0\0b.txt"s, {u"a.txt", u"", u"b.txt"}},
        {u"c:\\work\0a.txt\0"s, {u"a.txt", u""}},
        {u"\0a.txt"s, {u"a.txt"}},
    };
    for (const auto& c : cases) {
        // Each selection here holds a separator, so the search cannot give npos. In the last case
        // it is at index 0, which means an empty directory part.
        const std::size_t first = c.selection.find(core::kSeparator);
        EXPECT_EQ(core::SelectedNames(c.selection, first), c.expected) << Utf8(c.selection);
    }
}

struct PredicateCase {
    std::u16string text;
    bool expected;
};

TEST(SelectionNameKinds, TellFullPathsAndNamesThatStayInTheHead) {
    const PredicateCase fullPaths[] = {
        {u"d:\\x\\a.txt", true}, {u"c:\\", true}, {u"a.txt", false},
        {u"c:a.txt", false},     {u"c:", false},  {u"\\\\server\\a", false},
    };
    for (const auto& c : fullPaths) {
        EXPECT_EQ(core::IsFullPathName(c.text), c.expected) << Utf8(c.text);
    }
    // Only the exact names . and .. are refused for their dots, so three dots pass. A slash
    // disqualifies a name just as a backslash does.
    const PredicateCase inHead[] = {
        {u"a.txt", true},  {u"a.b.c.txt", true}, {u".profile", true},   {u"...", true},
        {u"", false},      {u".", false},        {u"..", false},        {u"sub\\a.txt", false},
        {u"..\\a", false}, {u"\\a.txt", false},  {u"sub/a.txt", false}, {u"../a.txt", false},
    };
    for (const auto& c : inHead) {
        EXPECT_EQ(core::IsNameInHead(c.text), c.expected) << Utf8(c.text);
    }
}

TEST(DrivePath, AcceptsOnlyLetterColonBackslashAndProperNames) {
    // A single backslash may end the path, but an empty name between two is refused. Slashes also
    // divide names: work/../a.txt fails for its inner .. while work/sub passes.
    const PredicateCase cases[] = {
        {u"c:\\", true},
        {u"c:\\work", true},
        {u"c:\\work\\", true},
        {u"z:\\a b\\c.d.txt", true},
        {u"C:\\Work", true},
        {u"c:\\work\\*.txt", true},
        {u"", false},
        {u"c:", false},
        {u"c:a.txt", false},
        {u"\\a.txt", false},
        {u"\\\\server\\share\\a.txt", false},
        {u"1:\\a.txt", false},
        {u"c:\\\\a.txt", false},
        {u"c:\\work\\\\a.txt", false},
        {u"c:\\..\\a.txt", false},
        {u"c:\\work\\..", false},
        {u"c:\\.\\a.txt", false},
        {u"c:\\work\\.\\", false},
        {u"c:\\work/../a.txt", false},
        {u"c:\\work/sub\\a.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::IsDrivePath(c.text), c.expected) << Utf8(c.text);
    }
}

TEST(DrivePath, HeadEndsWithOneBackslash) {
    // A backslash is added only where none ends the path, so a second call changes nothing.
    const DirectoryCase cases[] = {
        {u"c:\\", u"c:\\"},
        {u"c:\\work", u"c:\\work\\"},
        {u"c:\\work\\", u"c:\\work\\"},
        {u"", u"\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::WithBackslash(c.path), c.expected) << Utf8(c.path);
    }
}

}  // namespace
