// SPDX-License-Identifier: MIT
#include "core/text_rules.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/joined.h"

namespace core {

std::u16string AsciiLower(std::u16string_view text) {
    return platform::FoldAscii(text);
}

std::u16string LabelledLower(std::u16string_view label, std::u16string_view name) {
    std::u16string line = platform::Joined(label, name);
    // Starting at label.size() keeps the label's own case: "To " and "A.TXT" give "To a.txt".
    platform::FoldAsciiIn(line, label.size());
    return line;
}

std::u16string AsciiUpper(std::u16string_view text) {
    // ChangeLetters steps over trail bytes before calling this, so a plain range test is enough.
    return platform::ChangeLetters(text, [](char16_t c) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
}

std::u16string Decimal(std::int64_t value) {
    // Digits and the minus sign are ASCII, so each char widens to the same character.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace core
