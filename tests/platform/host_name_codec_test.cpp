// SPDX-License-Identifier: MIT
// Host names as text: UTF-8 both ways, and every other byte kept through an escape.
#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace {

using platform::HostNameToText;
using platform::TextToHostName;

TEST(HostNameCodec, DecodesUtf8AndEscapesEverythingElse) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"song.txt", u"song.txt"},
        {"\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88", u"ソフト"},
        {"\xf0\x9f\x8e\xb5", u"\U0001F3B5"},  // astral: a surrogate pair
        {"\x83\x5c", u"\xDC83\xDC5C"},        // Shift_JIS ソ; 0x5C is a backslash
        {"a\\b",
         u"a\xDC5C"
         u"b"},                                             // never a separator in a name
        {"\xc0\xaf", u"\xDCC0\xDCAF"},                      // overlong '/'
        {"\xed\xb2\x80", u"\xDCED\xDCB2\xDC80"},            // an encoded surrogate is no text
        {"\xf4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // past U+10FFFF
        {"\xe3\x82", u"\xDCE3\xDC82"},                      // cut short
        {"\xff", u"\xDCFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostNameToText(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(TextToHostName(c.text), c.bytes) << c.bytes;
    }
}

TEST(HostNameCodec, RoundTripOverRandomBytes) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> length(0, 24);
    // Mostly high bytes, where UTF-8 sequences start and break.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : bytes) {
            const int v = byte(random);
            b = static_cast<char>(v < 64 ? 0x80 + v : v);
        }
        ASSERT_EQ(TextToHostName(HostNameToText(bytes)), bytes);
    }
}

TEST(HostNameCodec, TextThatNamesNoHostFileIsRefused) {
    for (const std::u16string& text : {std::u16string(u"a\xD800"), std::u16string(u"\xDC00"),
                                       std::u16string(u"\xDD00"), std::u16string(u"\xDFFF")}) {
        try {
            TextToHostName(text);
            ADD_FAILURE() << "accepted a lone surrogate";
        } catch (const platform::PlatformError& e) {
            EXPECT_EQ(e.number(), platform::ErrorNumber::BadFileName);
        }
    }
}

}  // namespace
