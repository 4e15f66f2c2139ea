// SPDX-License-Identifier: MIT
// The code page 932 codec: the Windows table, the escapes that keep every byte, the codes Windows
// prefers when encoding, and a cross-check against the host's own CP932 converter.
#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::cp932::Decode;
using platform::cp932::DecodedLine;
using platform::cp932::DecodeWithSpans;
using platform::cp932::Encode;
using platform::cp932::EncodedLength;
using platform::cp932::EscapeOf;
using platform::cp932::IsEscape;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string Code(unsigned code) {  // one character's bytes: 0x5C or 0x815F
    return code < 0x100 ? Bytes({static_cast<int>(code)})
                        : Bytes({static_cast<int>(code >> 8), static_cast<int>(code & 0xFF)});
}

// The codes that Windows does not produce when encoding, because the table holds their character
// under another code as well: NEC row 13 duplicates of JIS X 0208 (≒≡∫∮√⊥∠∟⊿∵∩∪, 0x8790..),
// all NEC-selected IBM extensions (0xED40..0xEEFC, duplicates of 0xFA40..), and the IBM
// extensions that NEC row 13 or JIS X 0208 already hold (Ⅰ..Ⅹ ¬ ㈱ № ℡ ∵). 398 codes in all.
bool IsNonPreferredCode(unsigned code) {
    const unsigned lead = code >> 8;
    if (lead == 0xED || lead == 0xEE) return Decode(Code(code)).size() == 1;
    return (code >= 0x8790 && code <= 0x8792) || (code >= 0x8795 && code <= 0x8797) ||
           (code >= 0x879A && code <= 0x879C) || (code >= 0xFA4A && code <= 0xFA54) ||
           (code >= 0xFA58 && code <= 0xFA5B);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(Cp932Decode, FollowsTheWindowsTable) {
    const char16_t e81 = EscapeOf(0x81), e85 = EscapeOf(0x85), eFC = EscapeOf(0xFC);
    const std::vector<DecodeCase> cases = {
        {"backslash is not yen", "\\", u"\\"},
        {"tilde is not overline", "~", u"~"},
        {"full-width reverse solidus", Code(0x815F), u"\uFF3C"},
        {"full-width hyphen-minus", Code(0x817C), u"\uFF0D"},
        {"full-width greater-than", Code(0x8184), u"\uFF1E"},
        {"ideographic space", Code(0x8140), u"\u3000"},
        {"wave dash is full-width tilde", Code(0x8160), u"\uFF5E"},
        {"0x80", Code(0x80), u"\u0080"},
        {"0xA0", Code(0xA0), u"\uF8F0"},
        {"first half-width katakana", Code(0xA1), u"\uFF61"},
        {"last half-width katakana", Code(0xDF), u"\uFF9F"},
        {"0xFD 0xFE 0xFF", Bytes({0xFD, 0xFE, 0xFF}), u"\uF8F1\uF8F2\uF8F3"},
        {"NEC row 13", Code(0x8740), u"\u2460"},
        {"NEC row 13 duplicate of JIS", Code(0x8790), u"\u2252"},
        {"NEC-selected IBM extension", Code(0xED40), u"\u7E8A"},
        {"IBM extension", Code(0xFA40), u"\u2170"},
        {"last IBM extension", Code(0xFC4B), u"\u9ED1"},
        {"first user-defined code", Code(0xF040), u"\uE000"},
        {"last user-defined code", Code(0xF9FC), u"\uE757"},
        {"trail byte 0x5C inside a character",
         "\x95\x5C"
         "a",
         u"\u8868a"},
        {"trail byte @ inside a character", Code(0x8340) + "@", u"\u30A1@"},
        // Trail bytes that are ASCII signs belong to their character: 院 ゼ ゾ ポ, trails @ [ ] |.
        {"trail bytes @ [ ] |", Bytes({0x89, 0x40, 0x83, 0x5B, 0x83, 0x5D, 0x83, 0x7C}),
         u"\u9662\u30BC\u30BE\u30DD"},
        {"text with kana",
         "\x82\xA0"
         "A\xB1",
         u"\u3042A\uFF71"},
        {"lone lead byte at the end", "a\x81", std::u16string{u'a', e81}},
        {"lead byte before CR LF", "\x81\r\n", std::u16string{e81, u'\r', u'\n'}},
        {"lead byte before ASCII", "\x81 x", std::u16string{e81, u' ', u'x'}},
        {"lead byte before 0x7F", "\x81\x7F", std::u16string{e81, u'\x7F'}},
        {"lead byte before a katakana byte", "\xFC\xFD", std::u16string{eFC, u'\uF8F1'}},
        {"lead byte of an empty row", "\x85\x40", std::u16string{e85, u'@'}},
        {"undefined pair, then a valid one", "\x85\x81\x40", std::u16string{e85, u'\u3000'}},
        {"a lead byte can be a trail byte", "\x81\x81", u"\uFF1D"},
        {"two lone lead bytes", "\x85\x85", std::u16string{e85, e85}},
        {"NUL is text", Bytes({0x00}), std::u16string(1, u'\0')},
        {"empty", "", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.text) << c.name;
}

struct EncodeCase {
    const char* name;
    char16_t c;
    unsigned code;  // '?' when the table cannot represent the character
};

TEST(Cp932Encode, TakesTheCodeWindowsPrefers) {
    const std::vector<EncodeCase> cases = {
        {"≒ JIS rather than NEC row 13", u'\u2252', 0x81E0},
        {"≡ JIS rather than NEC row 13", u'\u2261', 0x81DF},
        {"∵ JIS rather than NEC or IBM", u'\u2235', 0x81E6},
        {"¬ JIS rather than NEC-selected or IBM", u'\uFFE2', 0x81CA},
        {"Ⅰ NEC row 13 rather than IBM", u'\u2160', 0x8754},
        {"№ NEC row 13 rather than IBM", u'\u2116', 0x8782},
        {"㈱ NEC row 13 rather than IBM", u'\u3231', 0x878A},
        {"ⅰ IBM rather than NEC-selected", u'\u2170', 0xFA40},
        {"纊 IBM rather than NEC-selected", u'\u7E8A', 0xFA5C},
        {"user-defined", u'\uE000', 0xF040},
        {"U+0080", u'\u0080', 0x80},
        {"U+F8F0", u'\uF8F0', 0xA0},
        {"U+F8F3", u'\uF8F3', 0xFF},
        {"half-width katakana", u'\uFF71', 0xB1},
        {"backslash", u'\\', 0x5C},
        {"escape of 0x81", EscapeOf(0x81), 0x81},
        {"escape of 0xFC", EscapeOf(0xFC), 0xFC},
        {"escape of a byte that is text", EscapeOf(0xA1), 0xA1},
        // No one-way conversions: only what a code of the table decodes to is encoded.
        {"yen sign", u'\u00A5', '?'},
        {"minus sign", u'\u2212', '?'},
        {"cent sign", u'\u00A2', '?'},
        {"lone high surrogate", char16_t{0xD800}, '?'},
        {"low surrogate below the escapes", char16_t{0xDC7F}, '?'},
        {"low surrogate above the escapes", char16_t{0xDD00}, '?'},
        {"noncharacter", u'\uFFFF', '?'},
        {"Latin letter with accent", u'\u00E9', '?'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(std::u16string(1, c.c)), Code(c.code)) << c.name;
        EXPECT_EQ(EncodedLength(c.c), c.code < 0x100 ? 1 : 2) << c.name;
    }
}

TEST(Cp932Encode, EncodedLengthIsTheLengthOfTheEncoding) {
    for (unsigned u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        ASSERT_EQ(static_cast<std::size_t>(EncodedLength(c)), Encode(std::u16string(1, c)).size())
            << std::hex << u;
    }
}

TEST(Cp932RoundTrip, EveryOneAndTwoByteSequence) {
    for (int b = 0; b < 256; ++b) {
        const std::string bytes = Bytes({b});
        ASSERT_EQ(Encode(Decode(bytes)), bytes) << std::hex << b;
    }
    int nonPreferred = 0;
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::string bytes = Bytes({int(code >> 8), int(code & 0xFF)});
        const std::u16string text = Decode(bytes);
        const std::string again = Encode(text);
        if ((code & 0xFF) == '\r' || (code & 0xFF) == '\n') {
            ASSERT_EQ(text.size(), 2u) << "a line end inside a character: " << std::hex << code;
        }
        if (IsNonPreferredCode(code)) {
            ++nonPreferred;
            ASSERT_EQ(text.size(), 1u) << std::hex << code;
            EXPECT_NE(again, bytes) << std::hex << code;
            EXPECT_EQ(again.size(), 2u) << std::hex << code;
            EXPECT_EQ(Decode(again), text) << std::hex << code;
        } else {
            ASSERT_EQ(again, bytes) << std::hex << code;
        }
    }
    EXPECT_EQ(nonPreferred, 398);
}

// The first character from a byte or two, whatever follows them.
TEST(Cp932Decode, FirstCharacterIsTheWholeDecodingsFirst) {
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::string two = Bytes({int(code >> 8), int(code & 0xFF)});
        for (const std::string& bytes : {two.substr(0, 1), two, two + "\x81", two + "a"}) {
            ASSERT_EQ(platform::cp932::DecodeFirst(bytes), Decode(bytes).front())
                << std::hex << code;
        }
    }
}

// Cuts `bytes` into its characters by the spans, checking what the spans must satisfy.
void ExpectSpansHold(const std::string& bytes, const DecodedLine& line) {
    ASSERT_EQ(line.spans.size(), line.text.size() + 1);
    ASSERT_EQ(line.spans.front(), 0u);
    ASSERT_EQ(line.spans.back(), bytes.size());
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const uint32_t width = line.spans[i + 1] - line.spans[i];
        ASSERT_TRUE(width == 1 || width == 2) << i;
        const std::string piece = bytes.substr(line.spans[i], width);
        ASSERT_EQ(Decode(piece), std::u16string(1, line.text[i])) << i;
        if (IsEscape(line.text[i])) {
            ASSERT_EQ(width, 1u) << i;
        }
    }
}

TEST(Cp932RoundTrip, RandomBytesKeepEveryByte) {
    std::mt19937 random(932);
    DecodedLine line;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 200, '\0');
        // Half the rounds draw mostly lead bytes, so that pairs and lone leads are frequent.
        for (auto& b : bytes)
            b = static_cast<char>(round % 2 && random() % 2 ? 0x81 + random() % 0x7C
                                                            : random() % 256);
        DecodeWithSpans(bytes, line);
        ExpectSpansHold(bytes, line);
        ASSERT_EQ(Decode(bytes), line.text);

        // Only the codes Windows does not prefer change, each into the code Windows prefers; with
        // those replaced by two blanks (never a trail byte), encoding gives back exactly the bytes.
        std::string preferred, canonical;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const uint32_t at = line.spans[i];
            const std::string piece = bytes.substr(at, line.spans[i + 1] - at);
            const bool changes =
                piece.size() == 2 && IsNonPreferredCode(static_cast<unsigned char>(piece[0]) << 8 |
                                                        static_cast<unsigned char>(piece[1]));
            preferred += changes ? Encode(line.text.substr(i, 1)) : piece;
            canonical += changes ? "  " : piece;
        }
        ASSERT_EQ(Encode(line.text), preferred);
        // The progress metric counts a line's bytes by its characters' encoded lengths.
        std::size_t length = 0;
        for (const char16_t c : line.text) length += static_cast<std::size_t>(EncodedLength(c));
        ASSERT_EQ(length, bytes.size());
        ASSERT_EQ(Encode(Decode(canonical)), canonical);
    }
}

TEST(Cp932Spans, ReusedLineShrinksAndGrows) {
    DecodedLine line;
    const std::string longLine =
        "\x82\xA0\x81\x41"
        "abc\x81";
    DecodeWithSpans(longLine, line);
    EXPECT_EQ(line.text, (std::u16string{u'\u3042', u'\u3001', u'a', u'b', u'c', EscapeOf(0x81)}));
    EXPECT_EQ(line.spans, (std::vector<uint32_t>{0, 2, 4, 5, 6, 7, 8}));
    DecodeWithSpans("\xB1", line);
    EXPECT_EQ(line.text, u"\uFF71");
    EXPECT_EQ(line.spans, (std::vector<uint32_t>{0, 1}));
    DecodeWithSpans("", line);
    EXPECT_EQ(line.text, u"");
    EXPECT_EQ(line.spans, (std::vector<uint32_t>{0}));
}

// --- the host's converter --------------------------------------------------------------------

class HostConverter {
  public:
    HostConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~HostConverter() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when the converter refuses any of it.
    std::optional<std::string> Convert(const std::string& in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(16 + in.size() * 4, '\0');
        char* ip = const_cast<char*>(in.data());
        std::size_t il = in.size();
        char* op = out.data();
        std::size_t ol = out.size();
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
            return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(static_cast<std::size_t>(op - out.data()));
        return out;
    }

  private:
    iconv_t cd_;
};

std::string Utf16Le(char16_t c) {
    return Bytes({c & 0xFF, c >> 8});
}

// A character (UTF-16LE, two bytes), or none.
std::optional<char16_t> OneCharacter(const std::optional<std::string>& utf16) {
    if (!utf16 || utf16->size() != 2) return std::nullopt;
    return static_cast<char16_t>(static_cast<unsigned char>((*utf16)[0]) |
                                 static_cast<unsigned char>((*utf16)[1]) << 8);
}

// What the host's converter says differently, code by code: the value decoded or encoded by us
// and by the host (0xFFFF: "does not define it").
using Differences = std::map<unsigned, std::pair<unsigned, unsigned>>;
constexpr unsigned kUndefined = 0xFFFF;

TEST(Cp932HostCrossCheck, DecodingAgreesWithIconvExceptWhereListed) {
    HostConverter host("UTF-16LE", "CP932");
    ASSERT_TRUE(host.ok()) << "the host has no CP932 converter";
    // glibc's CP932 leaves out the single bytes that Windows maps into Unicode for round trips.
    // Every double-byte code, the user-defined area included, agrees.
    const Differences expected = {
        {0x80, {0x0080, kUndefined}}, {0xA0, {0xF8F0, kUndefined}}, {0xFD, {0xF8F1, kUndefined}},
        {0xFE, {0xF8F2, kUndefined}}, {0xFF, {0xF8F3, kUndefined}},
    };
    Differences found;
    for (unsigned code = 0; code < 0x10000; ++code) {
        if (code >= 0x100 && code < 0x8100) continue;  // leads below 0x81 make no pair
        const std::string bytes =
            code < 0x100 ? Code(code) : Bytes({int(code >> 8), int(code & 0xFF)});
        const std::u16string ours = Decode(bytes);
        const unsigned mine = ours.size() == 1 && !IsEscape(ours[0]) ? ours[0] : kUndefined;
        const auto theirs = OneCharacter(host.Convert(bytes));
        const unsigned hosts = theirs ? *theirs : kUndefined;
        if (mine != hosts) found[code] = {mine, hosts};
    }
    EXPECT_EQ(found, expected);
}

TEST(Cp932HostCrossCheck, EncodingAgreesWithIconvExceptWhereListed) {
    HostConverter host("CP932", "UTF-16LE");
    ASSERT_TRUE(host.ok()) << "the host has no CP932 converter";
    // Keyed by character; values are codes. glibc also encodes, one way, characters of JIS-based
    // tables to their code page 932 look-alikes; Encode keeps to the table and writes '?'. The
    // codes Windows prefers for duplicates agree throughout.
    const Differences expected = {
        {0x0080, {0x80, kUndefined}},   {0xF8F0, {0xA0, kUndefined}},
        {0xF8F1, {0xFD, kUndefined}},   {0xF8F2, {0xFE, kUndefined}},
        {0xF8F3, {0xFF, kUndefined}},   {0x00A2, {kUndefined, 0x8191}},  // ¢
        {0x00A3, {kUndefined, 0x8192}},                                  // £
        {0x00A5, {kUndefined, 0x5C}},                                    // ¥
        {0x00AC, {kUndefined, 0x81CA}},                                  // ¬
        {0x2014, {kUndefined, 0x815C}},                                  // em dash
        {0x2016, {kUndefined, 0x8161}},                                  // double vertical line
        {0x203E, {kUndefined, 0x7E}},                                    // overline
        {0x2212, {kUndefined, 0x817C}},                                  // minus sign
        {0x301C, {kUndefined, 0x8160}},                                  // wave dash
    };
    Differences found;
    for (unsigned u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;  // not characters; the escapes are ours alone
        const auto c = static_cast<char16_t>(u);
        const std::string ours = Encode(std::u16string(1, c));
        const auto code = [](const std::string& s) {
            return s.size() == 1 ? static_cast<unsigned char>(s[0])
                                 : static_cast<unsigned>(static_cast<unsigned char>(s[0]) << 8 |
                                                         static_cast<unsigned char>(s[1]));
        };
        const unsigned mine = ours == "?" && u != '?' ? kUndefined : code(ours);
        const auto theirs = host.Convert(Utf16Le(c));
        const unsigned hosts = theirs && !theirs->empty() ? code(*theirs) : kUndefined;
        if (mine != hosts) found[u] = {mine, hosts};
    }
    EXPECT_EQ(found, expected);
}

}  // namespace

// Bytes that arrive in pieces decode as the whole does, wherever the cuts fall (between the two
// bytes of a pair above all), and the boundary walk lands where the whole's characters start.
TEST(Cp932Pieces, DecodeAsTheWholeWhereverTheCutsFall) {
    std::mt19937 random(9320);
    DecodedLine line;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 120, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random() % 3 ? 0x81 + random() % 0x7C : random() % 256);
        platform::cp932::PieceDecoder decoder;
        std::u16string pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = std::min<std::size_t>(random() % 4, bytes.size() - at);
            decoder.Decode(std::string_view(bytes).substr(at, length), pieces);
            at += length;
        }
        decoder.Finish(pieces);
        ASSERT_EQ(pieces, Decode(bytes));

        DecodeWithSpans(bytes, line);
        std::size_t walked = 0;
        for (std::size_t i = 0, target = 0; target <= bytes.size(); ++target) {
            while (line.spans[i] < target) ++i;
            walked = platform::cp932::BoundaryAtOrAfter(bytes, walked, target);
            ASSERT_EQ(walked, line.spans[i]);
        }
    }
}
