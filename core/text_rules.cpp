// SPDX-License-Identifier: MIT
#include "core/text_rules.h"

#include <string>

namespace core {

namespace {

// A host name that is not UTF-8 holds its bytes as escapes (U+DC00 + byte). In a name of code
// page 932 bytes an escaped lead byte is followed by its trail byte, which may be an ASCII letter
// (0x83 0x41 is one katakana): that letter is half of a character and has no case.
bool IsEscapedLeadByte(char16_t c) {
    return (c >= 0xDC81 && c <= 0xDC9F) || (c >= 0xDCE0 && c <= 0xDCFC);
}

template <typename Change>
std::u16string ChangeLetters(std::u16string_view text, Change change) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsEscapedLeadByte(out[i])) {
            ++i;  // its trail byte stays as it is
            continue;
        }
        out[i] = change(out[i]);
    }
    return out;
}

}  // namespace

std::u16string AsciiLower(std::u16string_view text) {
    return ChangeLetters(text, [](char16_t c) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
}

std::u16string AsciiUpper(std::u16string_view text) {
    return ChangeLetters(text, [](char16_t c) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
}

std::u16string Decimal(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace core
