// SPDX-License-Identifier: MIT
#include "ui/file_filter.h"

#include <algorithm>

#include "platform/name_pattern.h"

namespace ui {

namespace {

// Reads a pipe-separated filter list into FileFilter entries and tests names against them.
// FiltersFromPipes takes the parts two by two and splits each second part on semicolons. Matches
// accepts a name that fits at least one pattern, so an entry without patterns matches nothing.
std::vector<std::u16string> Split(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos) return parts;
        start = end + 1;
    }
}

std::u16string TrimBlanks(const std::u16string& text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    // With one blank on either side of *.wrd, first is 1 and the last is 5, so 5 characters are
    // kept.
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

bool FileFilter::Matches(const std::u16string& name) const {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& pattern) {
        return platform::MatchesPattern(pattern, name);
    });
}

std::vector<FileFilter> FiltersFromPipes(const std::u16string& filter) {
    const std::vector<std::u16string> parts = Split(filter, u'|');
    std::vector<FileFilter> filters;
    // A|*.a|B gives three parts; at i = 2 the test 3 < 3 fails, so B is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry{parts[i], {}};
        for (const std::u16string& pattern : Split(parts[i + 1], u';')) {
            std::u16string trimmed = TrimBlanks(pattern);
            if (!trimmed.empty()) entry.patterns.push_back(std::move(trimmed));
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

}  // namespace ui
