// SPDX-License-Identifier: MIT
// The one letter-case rule: A..Z fold to a..z and nothing else changes, except that the trail byte
// of a code page 932 double-byte character in a name held as bytes is no letter at all. Name
// texts, host name bytes and the pattern matcher must agree on it.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/name_pattern.h"

namespace {

// ア is 83 41 and ヂ is 83 61 in code page 932; as host names that are not UTF-8 their bytes are
// held as escapes (U+DC00 + byte) where they are not ASCII.
const std::u16string kA =
    u"\xDC83"
    u"A";
const std::u16string kDi =
    u"\xDC83"
    u"a";

struct FoldCase {
    const char* what;
    std::u16string text;
    std::u16string folded;
};

TEST(AsciiCase, FoldsTheLettersOfANameAsTheViewDecodesIt) {
    const FoldCase cases[] = {
        {"the whole alphabet", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"abcdefghijklmnopqrstuvwxyz"},
        {"small letters stay", u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrstuvwxyz"},
        {"the neighbours of both ranges", u"@[`{", u"@[`{"},
        {"digits and punctuation", u"0123456789 .-_~", u"0123456789 .-_~"},
        {"Latin-1 capitals", u"ÀÉÖÞ", u"ÀÉÖÞ"},
        {"full-width capitals", u"ＡＢＺ", u"ＡＢＺ"},
        {"Greek and Cyrillic", u"ΣЖ", u"ΣЖ"},
        {"a name", u"Song_01.TXT", u"song_01.txt"},
        {"escaped bytes that lead nothing",
         u"\xDCC1\xDCDA"
         u"AB",
         u"\xDCC1\xDCDA"
         u"ab"},
        {"the trail byte of ア is no letter", kA + u".TXT", kA + u".txt"},
        {"nor that of ヂ", kDi + u"B", kDi + u"b"},
        {"a lead byte at the very end", u"AB\xDC83", u"ab\xDC83"},
        {"a half-width katakana byte leads nothing",
         u"\xDCB1"
         u"A",
         u"\xDCB1"
         u"a"},
        {"a lead byte then an escaped trail",
         u"\xDC83\xDC81"
         u"A",
         u"\xDC83\xDC81"
         u"a"},
        {"in UTF-8 every ASCII letter is one (Ł is C5 81)", u"ŁA", u"Ła"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::FoldAscii(std::u16string_view(c.text)), c.folded);
        // The host bytes of the name fold to the bytes of the folded text.
        const std::string bytes = platform::TextToHostName(c.text);
        EXPECT_EQ(platform::FoldAscii(std::string_view(bytes)), platform::TextToHostName(c.folded));
    }
    // Every byte on its own: only the ASCII capitals change.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string expected(1, static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
        EXPECT_EQ(platform::FoldAscii(std::string_view(one)), expected) << b;
    }
}

TEST(AsciiCase, TellsWhetherAHostNameHoldsALetter) {
    const struct {
        std::string bytes;
        bool letter;
    } cases[] = {
        {"Z", true},
        {"1a", true},
        {"\x83\x41", false},          // ア
        {"\x83\x41\x83\x61", false},  // アヂ
        {"\x83\x41z", true},
        {"\xC5\x81"
         "a",
         true},  // Ła in UTF-8
        {"@[`{0_.\x82\xa0\xff", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::HasAsciiLetter(c.bytes), c.letter) << c.bytes;
    }
}

TEST(AsciiCase, PatternsMatchWholeCharactersAndNeverATrailByte) {
    const struct {
        const char* what;
        std::u16string pattern;
        std::u16string name;
        bool matches;
    } cases[] = {
        {"ア.bak is not ヂ.bak", kA + u".bak", kDi + u".bak", false},
        {"ヂ.bak is not ア.bak", kDi + u".BAK", kA + u".bak", false},
        {"the same name in another case of its letters", kA + u".TXT", kA + u".txt", true},
        {"a ? is the whole double-byte character", u"?.txt", kA + u".txt", true},
        {"two ? are two characters", u"??.txt", kA + u".txt", false},
        {"a * never ends on a trail byte", u"*a.txt", kA + u".txt", false},
        // 83 81 then 81 40: the second character's lead byte is the first one's trail byte.
        {"a * never ends inside a character", u"*\xDC81\xDC81@", u"\xDC83\xDC81\xDC81@", false},
        {"a * over double-byte characters", u"*.TXT", kA + kDi + u".txt", true},
        {"UTF-8 letters fold", u"ła.txt", u"łA.TXT", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches) << c.what;
    }
}

}  // namespace
