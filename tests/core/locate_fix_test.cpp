// SPDX-License-Identifier: MIT
#include "core/locate_fix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace {

using namespace std::string_literals;

struct Fixed {
    std::string line;
    std::uint64_t changes;
    std::uint64_t calls;
};

Fixed Fix(std::string line) {
    core::LocateFix fix;
    std::uint64_t calls = 0;
    const std::uint64_t changes = fix.Apply(line, [&] { ++calls; });
    return {line, changes, calls};
}

struct LineCase {
    std::string read;
    std::string written;
    std::uint64_t adds;
};

// The lines as read, as written and what they add to the change count, as the operation is
// described for users; then lines whose bytes are not all ASCII.
TEST(LocateFix, RewritesEveryCommandWithACommaBeforeItsParenthesis) {
    const LineCase cases[] = {
        {"@LOCATE(10,5)", "@LOCATE(5;10)", 1},
        {"@locate(10,5)", "@locate(5;10)", 1},
        {"@LOCATE(1 , 2)", "@LOCATE( 2;1 )", 1},
        {"@LOCATE(1,2,3)", "@LOCATE(2,3;1)", 1},
        {"@LOCATE(,)", "@LOCATE(;)", 1},
        {"text @LOCATE(3,4) text", "text @LOCATE(4;3) text", 1},
        {"@LOCATE(1,2)@LOCATE(3,4)", "@LOCATE(2;1)@LOCATE(4;3)", 2},
        {"@LOCATE(1)@LOCATE(2,3)", "@LOCATE(1)@LOCATE(3;2)", 1},
        {"@LOCATE(1@LOCATE(2,3)", "@LOCATE(3;1@LOCATE(2)", 1},
        {"@LOCATE(1) x,y", "@LOCATE(1) x,y", 0},
        {"@LOCATE(5;10)", "@LOCATE(5;10)", 0},
        {"@LOCATE(12", "@LOCATE(12", 0},
        {"@LOCATE (1,2)", "@LOCATE (1,2)", 0},
        {"\x81\x97LOCATE(1,2)", "\x81\x97LOCATE(1,2)", 0},  // full-width at sign
        {"@LoCaTe(1,2)", "@LoCaTe(2;1)", 1},
        {"", "", 0},
        {"@", "@", 0},
        {"@LOCATE(", "@LOCATE(", 0},
        // A "," after a skipped command's ")" belongs to no later command.
        {"@LOCATE(1) x,y @LOCATE(2,3)", "@LOCATE(1) x,y @LOCATE(3;2)", 1},
        {"@LOCATE(1),@LOCATE(2)", "@LOCATE(1),@LOCATE(2)", 0},
        // A command inside another's parentheses is searched for in the line as the outer
        // rewrite left it.
        {"@LOCATE(1,@LOCATE(2,3))", "@LOCATE(@LOCATE(3;1;2))", 2},
        // The fix's own output run again.
        {"@LOCATE(2,3;1)", "@LOCATE(3;1;2)", 1},
        // The trail byte 0x40 of a full-width blank and of a katakana is no at sign.
        {"\x81\x40LOCATE(1,2)", "\x81\x40LOCATE(1,2)", 0},
        {"\x83\x40LOCATE(1,2)", "\x83\x40LOCATE(1,2)", 0},
        {"\x81\x40@LOCATE(1,2)", "\x81\x40@LOCATE(2;1)", 1},
        // Values made of double-byte characters move with their own bytes (0x815C has the trail
        // byte of a backslash); "," and ")" are never trail bytes, so a lead byte before one of
        // them stands alone.
        {"@LOCATE(\x82\xa0\x81\x5c,\x8a)", "@LOCATE(\x8a;\x82\xa0\x81\x5c)", 1},
        {"@LOCATE(\x88,1)", "@LOCATE(1;\x88)", 1},
        // Bytes that are no text keep their place or move with their value.
        {"\x80\xa0@LOCATE(\xfd,\xff)\x00"s, "\x80\xa0@LOCATE(\xff;\xfd)\x00"s, 1},
        {"@LOCATE(\x81,2)\x81", "@LOCATE(2;\x81)\x81", 1},
        {"@LOCATE(\x87\x90,\xfc\xfc)", "@LOCATE(\xfc\xfc;\x87\x90)", 1},
    };
    for (const auto& c : cases) {
        const Fixed fixed = Fix(c.read);
        EXPECT_EQ(fixed.line, c.written) << c.read;
        EXPECT_EQ(fixed.changes, c.adds) << c.read;
        EXPECT_EQ(fixed.calls, c.adds) << c.read;
    }
}

TEST(LocateFix, KeepsBytesAfterANul) {
    const std::string read("@LOCATE(1,2)\0@LOCATE(3,4)\0", 26);
    EXPECT_EQ(Fix(read).line, std::string("@LOCATE(2;1)\0@LOCATE(4;3)\0", 26));
}

// Positions are not held to 16 bits: commands far beyond character 32,767 are fixed, and the
// search still ends.
TEST(LocateFix, FixesCommandsNearTheEndOfALongLine) {
    std::string line(40000, 'x');
    for (int i = 0; i < 1000; ++i) line += "\x82\xa0";  // double-byte characters before them
    line += "@LOCATE(1,2)y@locate(33,44)";
    const Fixed fixed = Fix(line);
    EXPECT_EQ(fixed.changes, 2u);
    EXPECT_EQ(fixed.line.substr(0, 42000), line.substr(0, 42000));
    EXPECT_EQ(fixed.line.substr(42000), "@LOCATE(2;1)y@locate(44;33)");
}

// The fix as the WRD format's users describe it, written plainly over characters that each keep
// their bytes: search an upper-cased copy, cut the line into five pieces, search again.
std::string LiteralFix(const std::string& bytes, std::uint64_t& changes) {
    platform::cp932::DecodedLine decoded;
    platform::cp932::DecodeWithSpans(bytes, decoded);
    std::u16string text = decoded.text;
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size(); ++i) {
        chars.push_back(bytes.substr(decoded.spans[i], decoded.spans[i + 1] - decoded.spans[i]));
    }
    auto upper = [](std::u16string s) {
        for (auto& c : s) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        }
        return s;
    };
    auto slice = [](const auto& v, std::size_t from, std::size_t to) {  // 1-based, inclusive
        using V = std::decay_t<decltype(v)>;
        return from > to ? V{}
                         : V(v.begin() + static_cast<std::ptrdiff_t>(from - 1),
                             v.begin() + static_cast<std::ptrdiff_t>(to));
    };
    changes = 0;
    std::size_t L = upper(text).find(u"@LOCATE(") + 1;  // npos + 1 == 0
    while (L != 0) {
        const std::size_t C = text.find(u',', L) + 1;
        const std::size_t P = text.find(u')', L) + 1;
        if (C > 0 && P > 0 && C < P) {
            const std::size_t n = text.size();
            text = slice(text, 1, L + 7) + slice(text, C + 1, P - 1) + u";" +
                   slice(text, L + 8, C - 1) + slice(text, P, n);
            std::vector<std::string> rebuilt = slice(chars, 1, L + 7);
            for (const auto& part : {slice(chars, C + 1, P - 1), std::vector<std::string>{";"},
                                     slice(chars, L + 8, C - 1), slice(chars, P, n)}) {
                rebuilt.insert(rebuilt.end(), part.begin(), part.end());
            }
            chars = rebuilt;
            ++changes;
        }
        L = upper(text).find(u"@LOCATE(", L) + 1;
    }
    std::string out;
    for (const auto& c : chars) out += c;
    return out;
}

// Random lines made of command pieces, separators and any bytes at all: the fix equals the plain
// five-piece rebuild over the original bytes, and the line keeps its length.
TEST(LocateFix, RandomLinesEqualThePlainRebuildOverTheirOwnBytes) {
    const std::vector<std::string> atoms = {
        "@LOCATE(", "@locate(", ",",        ")",        "(",        ";",
        " ",        "1",        "23",       "@",        "\x81\x40", "\x83\x40",
        "\x81",     "\x80",     "\xa0",     "\xfd",     "\xff",     std::string(1, '\0'),
        "\x87\x90", "\x8a\x29", "\x88\x2c", "\x82\xa0", "\xef",     "\x40"};
    std::mt19937 random(20261220);
    std::uint64_t rewritten = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) line += atoms[random() % atoms.size()];
        std::uint64_t expectedChanges = 0;
        const std::string expected = LiteralFix(line, expectedChanges);
        const Fixed fixed = Fix(line);
        ASSERT_EQ(fixed.line, expected) << "round " << round;
        ASSERT_EQ(fixed.changes, expectedChanges) << "round " << round;
        ASSERT_EQ(fixed.line.size(), line.size());
        rewritten += fixed.changes;
    }
    EXPECT_GT(rewritten, 300u) << "the lines hardly held a command to rewrite";
}

}  // namespace
