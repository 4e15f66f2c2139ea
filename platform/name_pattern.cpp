// SPDX-License-Identifier: MIT
#include "platform/name_pattern.h"

#include <cstddef>

#include "platform/ascii_case.h"

namespace platform {
namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// The number of code units of the character at name[i]: a ? stands for one character, and an
// astral character is two code units.
std::size_t CharacterLength(std::u16string_view name, std::size_t i) {
    return (IsHighSurrogate(name[i]) && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF)
               ? 2
               : 1;
}

}  // namespace

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
    // "*.*" has always meant every name, also one without a dot.
    if (pattern == u"*.*") pattern = u"*";

    // Greedy matching with one backtrack point: the position after the last * and the name
    // position it was tried at. Linear in practice and never exponential.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::u16string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP;
            starN += CharacterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace platform
