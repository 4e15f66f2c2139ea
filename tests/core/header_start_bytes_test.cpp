// SPDX-License-Identifier: MIT
// The byte tests that let the header scan pass over a line without decoding it: outside a block it
// never passes over a line that decodes to the start line; inside one never over a skip or end
// line, nor over a line that can give a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/header_lines.h"
#include "platform/cp932.h"

namespace {

using core::HeaderLineKind;

// Every code of one or two bytes, by the character it decodes to.
const std::vector<std::vector<std::string>>& CodesByCharacter() {
    static const std::vector<std::vector<std::string>> codes = [] {
        std::vector<std::vector<std::string>> byCharacter(0x10000);
        for (int first = 0; first < 256; ++first) {
            const std::string one(1, static_cast<char>(first));
            for (int second = 0; second < 256; ++second) {
                const std::string two = one + static_cast<char>(second);
                const std::u16string text = platform::cp932::Decode(two);
                if (text.size() == 1) byCharacter[text.front()].push_back(two);
            }
            byCharacter[platform::cp932::Decode(one).front()].push_back(one);
        }
        return byCharacter;
    }();
    return codes;
}

// The test rests on this: no other byte or pair of bytes decodes to a character of the start
// line (code page 932 maps some characters from two codes, none of these).
TEST(HeaderStartBytes, EachCharacterOfTheStartLineHasOneEncoding) {
    for (const char16_t c : std::u16string(u"補足説明：")) {
        const std::vector<std::string>& sources = CodesByCharacter()[c];
        for (const std::string& code : sources) {
            if (code.size() == 2) {
                EXPECT_EQ(code, platform::cp932::Encode(std::u16string(1, c)));
            }
        }
        EXPECT_EQ(sources.size(), 1u) << static_cast<int>(c);
    }
}

TEST(HeaderStartBytes, OnlyLinesThatHoldTheStartLinesBytesMayBeIt) {
    const struct {
        const char* what;
        std::u16string line;
        bool mayBe;
    } cases[] = {
        {"the start line", u"補足説明：", true},
        {"between blanks", u"  補足説明：  ", true},
        {"with text after it (text, but its bytes are there)", u"補足説明：です", true},
        {"with an ASCII colon", u"補足説明:", false},
        {"a prompt", u"more>", false},
        {"an empty line", u"", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = platform::cp932::Encode(c.line);
        EXPECT_EQ(core::MayBeStartLine(bytes), c.mayBe) << c.what;
        if (core::ClassifyHeaderLine(platform::cp932::Decode(bytes)) == HeaderLineKind::Start) {
            EXPECT_TRUE(core::MayBeStartLine(bytes)) << c.what;
        }
    }
}

// Every line that is not text, with blanks around it or not, and whatever bytes its first
// character is written with (some characters decode from two codes), may be one by its bytes.
TEST(HeaderMarkedBytes, NoSkipOrEndLineIsTakenForText) {
    const std::u16string marked[] = {
        u"more>",
        u"more>補足説明：",
        u"＞DL 3",
        u"番号 (改行で次頁)",
        u"補足説明：",
        u"処理 (1:ダウンロード  S:次データ  E:終了)",
        u"処理 (1:ダウンロード  E:終了)",
        u"項目 (1:OK  2:NG  E:終了)",
        u"プロトコル (1:XMODEM  2:BPLUS  E:終了)",
        u"ダウンロードファイルを格納する準備をしてください (BPLUS)",
        u"ファイル名 (改行のみで終了)",
        u"\uFF0Dダウンロード開始\uFF0D",
        u"\uFF0Dダウンロード終了\uFF0D",
    };
    const std::vector<std::vector<std::string>>& codes = CodesByCharacter();
    for (const std::u16string& line : marked) {
        const std::string shown = platform::cp932::Encode(line);
        const std::string rest = platform::cp932::Encode(line.substr(1));
        ASSERT_FALSE(codes[line.front()].empty());
        for (const std::string& first : codes[line.front()]) {
            for (const std::string blanks : {"", " ", "   "}) {
                const std::string bytes = blanks + first + rest + blanks;
                const HeaderLineKind kind =
                    core::ClassifyHeaderLine(platform::cp932::Decode(bytes));
                if (kind == HeaderLineKind::Text) continue;  // a code that makes it another line
                EXPECT_TRUE(core::MayBeMarkedLine(bytes)) << shown;
            }
        }
    }
}

TEST(HeaderMarkedBytes, TextIsToldByItsFirstCharacter) {
    const struct {
        const char* what;
        std::u16string line;
        bool mayBe;
    } cases[] = {
        {"text", u"  LHA で圧縮してあります。", false},
        {"a blank line", u"   ", false},
        {"an empty line", u"", false},
        {"after a full-width blank", u"\u3000処理 (1:ダウンロード  E:終了)", false},
        {"a prompt's first character", u"処理の手順", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::MayBeMarkedLine(platform::cp932::Encode(c.line)), c.mayBe) << c.what;
    }
    EXPECT_FALSE(core::MayBeMarkedLine("  \x81"));    // a lead byte with no trail byte
    EXPECT_TRUE(core::MayBeMarkedLine(" \x8f\x88"));  // 処 as the line's last character
}

// A line without byte 0x2E holds no dot once decoded, and a dot is what a name needs: no other
// byte or pair of bytes decodes to one.
TEST(HeaderMarkedBytes, OnlyByte2EDecodesToADot) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        EXPECT_EQ(platform::cp932::Decode(one).find(u'.') != std::u16string::npos, first == 0x2E);
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            const bool dot = platform::cp932::Decode(two).find(u'.') != std::u16string::npos;
            ASSERT_EQ(dot, first == 0x2E || second == 0x2E) << first << " " << second;
        }
    }
}

}  // namespace
