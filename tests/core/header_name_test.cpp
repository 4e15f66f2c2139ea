// SPDX-License-Identifier: MIT
#include "core/header_name.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/cp932.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Utf8;

struct NameCase {
    std::u16string line;
    std::optional<std::u16string> name;  // none: the line does not qualify
};

void ExpectNames(const std::vector<NameCase>& cases) {
    for (const auto& c : cases) {
        const auto name = core::DeriveHeaderName(c.line);
        if (c.name) {
            ASSERT_TRUE(name.has_value()) << Utf8(c.line);
            EXPECT_EQ(Utf8(*name), Utf8(*c.name)) << Utf8(c.line);
        } else {
            EXPECT_FALSE(name.has_value()) << Utf8(c.line) << " gave " << Utf8(name.value_or(u""));
        }
    }
}

// The table of lines and the names they give, as the system documents them.
TEST(HeaderName, DocumentedExamples) {
    ExpectNames({
        {u"GAME.LZH", u"GAME.doc"},
        {u"  GAME.LZH  912 bytes", u"GAME.doc"},
        {u"ABCDEFGHIJ.TXT", u"CDEFGHIJ.doc"},
        {u"ファイル名: ABC.LZH", u"ABC.doc"},
        {u"ﾌｧｲﾙ名：【TOOLS】GAME.LZH", u"GAME.doc"},
        {u"MY GAME.LZH", u"GAME.doc"},
        {u"x.", u"x.doc"},
        {u"   .LZH", u".doc"},
        {u"[GAME]:.LZH", u".doc"},
        {u"a.b.c", std::nullopt},
        {u".profile", std::nullopt},
    });
}

TEST(HeaderName, CountsCharactersNotBytesAndCutsAtTheLastSeparator) {
    ExpectNames({
        // Eight characters before the dot, whatever their width in code page 932.
        {u"ゲームデータ集です.LZH", u"ームデータ集です.doc"},
        {u"12345678.TXT", u"12345678.doc"},
        {u"x12345678.TXT", u"12345678.doc"},
        // Blanks are trimmed from the eight characters before the separators are looked for.
        {u"ABCDEFG .TXT", u"ABCDEFG.doc"},
        {u"xxxxxxx  ABC.TXT", u"ABC.doc"},
        // The last of several separators decides; each of the 21 cuts.
        {u"a=b|c.txt", u"c.doc"},
        {u"『名前』.txt", u".doc"},
        {u"【名】前.txt", u"前.doc"},
        {u"a+b;c.t", u"c.doc"},
        {u"<a>b.t", u"b.doc"},
        {u"a,b?c.t", u"c.doc"},
        {u"a*b.t", u"b.doc"},
        {u"a[b]c.t", u"c.doc"},
        // Letter case stays as the log has it.
        {u"Game.Lzh", u"Game.doc"},
        // The full-width dot is no dot, and the full-width blank is not trimmed.
        {u"GAME．LZH", std::nullopt},
        {u"\u3000GAME.LZH", u"\u3000GAME.doc"},
        // Dots that do not qualify.
        {u"", std::nullopt},
        {u"no dot at all", std::nullopt},
        {u"Version 1.00 (1995.3.1)", std::nullopt},
        {u".", std::nullopt},
    });
}

// Exactly these 21 characters separate, whatever the code unit.
TEST(HeaderName, SeparatorsAreTheTwentyOneAndNoOther) {
    const std::u16string separators = u" =|\\[]+;:*<>,.?/\uFF1A\u3010\u3011\u300E\u300F";
    ASSERT_EQ(separators.size(), 21U);
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        EXPECT_EQ(core::IsNameSeparator(unit), separators.find(unit) != std::u16string::npos)
            << "code unit " << static_cast<unsigned>(c);
    }
}

// A name never leaves the output directory and is never "." or "..": the separators include both
// slashes and the dot, and a qualifying line has a single dot.
TEST(HeaderName, StaysOneComponentOfTheOutputDirectory) {
    ExpectNames({
        {u"..", std::nullopt},
        {u"...x", std::nullopt},
        {u"..\\..\\x.txt", std::nullopt},
        {u"../x", std::nullopt},
        {u"x/..", std::nullopt},
        {u"\\..", std::nullopt},
        {u"c:\\windows\\win.ini", u"win.doc"},
        {u"/etc/passwd.", u"passwd.doc"},
        {u"a/b\\c.d", u"c.doc"},
        {u"..\\.", std::nullopt},
        {u" \\.", u".doc"},
        {u"c:.x", u".doc"},
    });
    for (const auto* line :
         {u"c:\\windows\\win.ini", u"/etc/passwd.", u"x:\\a/b.c", u"\\\\srv\\s.x"}) {
        const auto name = core::DeriveHeaderName(line);
        ASSERT_TRUE(name.has_value()) << Utf8(line);
        EXPECT_EQ(name->find_first_of(u"\\/"), std::u16string::npos) << Utf8(*name);
        EXPECT_EQ(name->find(u'.'), name->size() - 4) << Utf8(*name);
    }
}

// Signs that a file name must not hold stay in the name, whole: the file system refuses the name
// rather than a shorter one being made from it.
TEST(HeaderName, KeepsCharactersThatTheFileSystemRefuses) {
    ExpectNames({
        {u"\"GAME\".LZH", u"\"GAME\".doc"},
        {std::u16string(u"GA\0ME.LZH", 9), std::u16string(u"GA\0ME.doc", 9)},
        {u"\tGAME.LZH", u"\tGAME.doc"},
        {u"con.txt", u"con.doc"},
    });
}

// Names are taken from the decoded line: in code page 932 the second byte of a double-byte
// character can be "\", "[", "]" or "|", which must not cut the name there.
TEST(HeaderName, DecidesOnDecodedCharacters) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\x95\x5C.TXT", u"表.doc"},
        {"\x83\x5C\x83\x74\x83\x67.LZH", u"ソフト.doc"},
        {"\x83\x51\x81\x5B\x83\x80.LZH", u"ゲーム.doc"},
        {"A\x81\x5D"
         "B\x81\x7C"
         "C.TXT",
         u"A‐B－C.doc"},
        {"\x81\x5C"
         "A.TXT",
         u"―A.doc"},
        {"\x95\x5C\x5CGAME.LZH", u"GAME.doc"},
        {"\x8F\x57\x8F\x57\x8F\x57\x8F\x57\x8F\x57.LZH", u"集集集集集.doc"},
        // A lead byte without its second byte stays a character of its own; the dot after it
        // is still the dot.
        {"GAME\x81.LZH", u"GAME\xDC81.doc"},
        {"\x80"
         "A.TXT",
         u"\u0080A.doc"},
    };
    for (const auto& [bytes, expected] : cases) {
        const auto name = core::DeriveHeaderName(platform::cp932::Decode(bytes));
        ASSERT_TRUE(name.has_value()) << Utf8(expected);
        EXPECT_EQ(*name, expected) << Utf8(*name) << " instead of " << Utf8(expected);
    }
}

}  // namespace
