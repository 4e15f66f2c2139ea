// SPDX-License-Identifier: MIT
#include "core/path_shape.h"

namespace core {

namespace {

// Tests and completes drive-letter paths as text alone, without asking the file system.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

bool IsDrivePath(std::u16string_view path) {
    if (path.size() < 3 || !IsLetter(path[0]) || path[1] != u':' || path[2] != u'\\') return false;
    std::u16string_view rest = path.substr(3);
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(u"\\/");
        const std::u16string_view name = rest.substr(0, end);
        if (name.empty() || name == u"." || name == u"..") return false;
        if (end == std::u16string_view::npos) break;
        // After a trailing separator the rest is empty and the loop ends, so "c:\work\" passes;
        // "c:\a\\b" leaves "\b", whose first name is empty, and fails.
        rest = rest.substr(end + 1);
    }
    return true;
}

std::u16string WithBackslash(std::u16string_view directory) {
    std::u16string head(directory);
    // Testing for empty first keeps back() defined; an empty directory becomes a lone backslash.
    if (head.empty() || head.back() != u'\\') head += u'\\';
    return head;
}

}  // namespace core
