// SPDX-License-Identifier: MIT
#pragma once
// Letter case as the view compares it: only A..Z and a..z have a case. The core lower-cases only
// those letters, so a wider folding would merely make distinct host names collide.
#include <string>
#include <string_view>

namespace platform {

constexpr char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline std::string FoldAscii(std::string_view bytes) {
    std::string folded(bytes);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

inline std::u16string FoldAscii(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) c = FoldAscii(c);
    return folded;
}

inline bool HasAsciiLetter(std::string_view bytes) {
    for (char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

}  // namespace platform
