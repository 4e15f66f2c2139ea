// SPDX-License-Identifier: MIT
#include "ui/view_paths.h"

namespace ui {

namespace {

// The position of the backslash before the last name; the root's own backslash for a name
// directly in the root.
std::size_t LastSeparator(const std::u16string& path) {
    const std::size_t found = path.find_last_of(u'\\');
    return found == std::u16string::npos ? 2 : found;
}

}  // namespace

std::u16string JoinName(const std::u16string& folder, const std::u16string& name) {
    if (!folder.empty() && folder.back() == u'\\') return folder + name;
    return folder + u'\\' + name;
}

std::u16string ParentFolder(const std::u16string& path) {
    if (path.size() <= 3) return path.substr(0, 2) + u'\\';
    const std::size_t separator = LastSeparator(path);
    if (separator <= 2) return path.substr(0, 2) + u'\\';
    return path.substr(0, separator);
}

std::u16string LastName(const std::u16string& path) {
    if (path.size() <= 3) return {};
    return path.substr(LastSeparator(path) + 1);
}

bool IsFullPath(const std::u16string& text) {
    if (text.size() < 3) return false;
    const char16_t letter = text[0];
    const bool isLetter = (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    return isLetter && text[1] == u':' && text[2] == u'\\';
}

}  // namespace ui
