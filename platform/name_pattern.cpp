// SPDX-License-Identifier: MIT
#include "platform/name_pattern.h"

#include <cstddef>
#include <string>

#include "platform/ascii_case.h"

namespace platform {

bool MatchesPattern(std::u16string_view patternText, std::u16string_view nameText) {
    // "*.*" has always meant every name, also one without a dot.
    if (patternText == u"*.*") patternText = u"*";
    // Both folded by the one rule, so that a trail byte compares as itself; a ? and the run of a
    // * take whole characters, so a trail byte is never matched on its own either.
    const std::u16string foldedPattern = FoldAscii(patternText);
    const std::u16string foldedName = FoldAscii(nameText);
    const std::u16string_view pattern = foldedPattern;
    const std::u16string_view name = foldedName;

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
        } else if (const std::size_t length = CharacterLength(name, n);
                   pattern.substr(p, length) == name.substr(n, length)) {
            p += length;
            n += length;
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
