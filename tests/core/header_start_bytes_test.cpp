// SPDX-License-Identifier: MIT
// The byte test that lets the header scan pass over a line outside a block without decoding it:
// it never passes over a line that decodes to the start line.
#include <gtest/gtest.h>

#include <string>

#include "core/header_lines.h"
#include "platform/cp932.h"

namespace {

using core::HeaderLineKind;

// The test rests on this: no other byte or pair of bytes decodes to a character of the start
// line (code page 932 maps some characters from two codes, none of these).
TEST(HeaderStartBytes, EachCharacterOfTheStartLineHasOneEncoding) {
    for (const char16_t c : std::u16string(u"補足説明：")) {
        int sources = 0;
        for (int first = 0; first < 256; ++first) {
            const std::string one(1, static_cast<char>(first));
            if (platform::cp932::Decode(one) == std::u16string(1, c)) ++sources;
            for (int second = 0; second < 256; ++second) {
                const std::string two = one + static_cast<char>(second);
                if (platform::cp932::Decode(two) == std::u16string(1, c)) {
                    ++sources;
                    EXPECT_EQ(two, platform::cp932::Encode(std::u16string(1, c)));
                }
            }
        }
        EXPECT_EQ(sources, 1) << static_cast<int>(c);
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

}  // namespace
