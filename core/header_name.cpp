// SPDX-License-Identifier: MIT
#include "core/header_name.h"

#include "core/header_lines.h"

namespace core {

namespace {

constexpr std::u16string_view kSeparators = u" =|\\[]+;:*<>,.?/\uFF1A\u3010\u3011\u300E\u300F";
static_assert(kSeparators.size() == 21);

// The file names of the service's era had at most eight characters before the dot.
constexpr std::size_t kStemLength = 8;

}  // namespace

bool IsNameSeparator(char16_t c) {
    return kSeparators.find(c) != std::u16string_view::npos;
}

std::optional<std::u16string> DeriveHeaderName(std::u16string_view line) {
    const std::size_t dot = line.find(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return std::nullopt;
    if (line.find(u'.', dot + 1) != std::u16string_view::npos) return std::nullopt;

    const std::size_t from = dot > kStemLength ? dot - kStemLength : 0;
    std::u16string_view stem = TrimBlanks(line.substr(from, dot - from));
    for (std::size_t i = stem.size(); i > 0; --i) {
        if (IsNameSeparator(stem[i - 1])) {
            stem.remove_prefix(i);
            break;
        }
    }
    std::u16string name(stem);
    name += u".doc";
    return name;
}

}  // namespace core
