// SPDX-License-Identifier: MIT
// The names the view refuses to create, and pattern matching with * and ?.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/name_pattern.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Utf8;

// Device names are refused in any letter case and with any extension, judged by what stands before
// the first dot: "Con.Tar.Gz" counts as "con", and "nul .doc" as "nul" without its trailing space.
// That part must match whole, so "console", "xcon" and "com10" pass, as does "lpt0". The name with
// a NUL inside is given its length of 3, since a plain literal would end at the NUL and test just
// "a".
TEST(ForbiddenNames, Table) {
    const struct {
        std::u16string name;
        bool forbidden;
    } cases[] = {
        {u"song.txt", false},
        {u"1.doc", false},
        {u"GAME.1", false},
        {u".profile", false},
        {u"name.", false},
        {u"ソフト.doc", false},
        {u"console.txt", false},
        {u"com10", false},
        {u"lpt0.txt", false},
        {u"com", false},
        {u"xcon", false},
        {u"a b.doc", false},
        {u"con", true},
        {u"CON", true},
        {u"con.txt", true},
        {u"Con.Tar.Gz", true},
        {u"prn", true},
        {u"aux.doc", true},
        {u"NUL", true},
        {u"nul .doc", true},
        {u"com1", true},
        {u"COM9.doc", true},
        {u"lpt1", true},
        {u"Lpt9.x", true},
        {u"a\"b", true},
        {u"a*b", true},
        {u"a:b", true},
        {u"a<b", true},
        {u"a>b", true},
        {u"a?b", true},
        {u"a|b", true},
        {u"a\\b", true},
        {u"a/b", true},
        {std::u16string(u"a\0b", 3), true},
        {u"tab\there", true},
        {u"\x1f", true},
        {u"", true},
        {u".", true},
        {u"..", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsForbiddenName(c.name), c.forbidden) << Utf8(c.name);
    }
}

TEST(NamePattern, Table) {
    const struct {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*.txt", u"a.txt", true},
        {u"*.txt", u"A.TXT", true},
        {u"*.txt", u".txt", true},
        {u"*.txt", u"a.txt.bak", false},
        {u"*.txt", u"a.b.txt", true},
        {u"a?c.*", u"abc.doc", true},
        {u"a?c.*", u"ac.doc", false},
        {u"a?c.*", u"abbc.doc", false},
        {u"?", u"ソ", true},
        {u"?", u"\U0001F3B5", true},
        {u"??", u"\U0001F3B5", false},
        {u"*", u"", true},
        {u"*", u"anything", true},
        {u"*.*", u"readme", true},
        {u"*.", u"readme", false},
        {u"a*b*c", u"aXXbYYc", true},
        {u"a*b*c", u"aXXcYYb", false},
        {u"*a", u"aaaa", true},
        {u"song.txt", u"SONG.TXT", true},
        {u"song.txt", u"song.txta", false},
        {u"ＡＢＣ", u"ａｂｃ", false},
        {u"**x", u"abx", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches)
            << Utf8(c.pattern) << " / " << Utf8(c.name);
    }
}

// The name has no "b", so the match must fail, but only after the stars have had their chance to
// share out the letters. Going back to the latest star alone is enough, because an earlier star
// that took more would only leave less of the name for the rest. No time is asserted; a slow
// matcher shows as a test that does not end.
TEST(NamePattern, ManyStarsStayFast) {
    // Backtracking over every star would take years here.
    const std::u16string pattern = u"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
    const std::u16string name(5000, u'a');
    EXPECT_FALSE(platform::MatchesPattern(pattern, name));
}

}  // namespace
