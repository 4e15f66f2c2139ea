// SPDX-License-Identifier: MIT
// The letter-case folding of the view: A..Z become a..z and nothing else changes, whatever the
// neighbouring code points and the bytes of names that are not ASCII.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FoldCase {
    const char* what;
    std::u16string text;
    std::u16string folded;
};

TEST(AsciiCase, FoldsOnlyTheAsciiCapitals) {
    const FoldCase cases[] = {
        {"the whole alphabet", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"abcdefghijklmnopqrstuvwxyz"},
        {"small letters stay", u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrstuvwxyz"},
        {"the neighbours of both ranges", u"@[`{", u"@[`{"},
        {"digits and punctuation", u"0123456789 .-_~", u"0123456789 .-_~"},
        {"Latin-1 capitals", u"ÀÉÖÞ", u"ÀÉÖÞ"},
        {"full-width capitals", u"ＡＢＺ", u"ＡＢＺ"},
        {"Greek and Cyrillic", u"ΣЖ", u"ΣЖ"},
        {"a name", u"Song_01.TXT", u"song_01.txt"},
        {"escaped host bytes", u"\xDCC1\xDCDA", u"\xDCC1\xDCDA"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::FoldAscii(std::u16string_view(c.text)), c.folded);
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            EXPECT_EQ(platform::FoldAscii(c.text[i]), c.folded[i]) << i;
        }
    }
}

// Host names are bytes: those of code page 932 and UTF-8 above 0x7F are never letters with case.
TEST(AsciiCase, FoldsHostBytesOnlyWhereTheyAreAsciiCapitals) {
    std::string every, expected;
    for (int b = 0; b < 256; ++b) {
        every += static_cast<char>(b);
        expected += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    EXPECT_EQ(platform::FoldAscii(std::string_view(every)), expected);

    EXPECT_TRUE(platform::HasAsciiLetter("Z"));
    EXPECT_TRUE(platform::HasAsciiLetter("\x83z"));
    EXPECT_TRUE(platform::HasAsciiLetter("1a"));
    EXPECT_FALSE(platform::HasAsciiLetter("@[`{0_.\x82\xa0\xff"));
    EXPECT_FALSE(platform::HasAsciiLetter(""));
}

}  // namespace
