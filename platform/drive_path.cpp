// SPDX-License-Identifier: MIT
#include "platform/drive_path.h"

#include "platform/ascii_case.h"
#include "platform/errors.h"

namespace platform {
namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

DrivePath ParseDrivePath(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) {
        throw PlatformError(ErrorNumber::BadFileName, std::u16string(path));
    }
    DrivePath parsed;
    std::u16string_view rest = path;
    if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == u':') {
        parsed.drive = FoldAscii(rest[0]);
        rest.remove_prefix(2);
    }
    // Only a path without a drive can be a network path. After "c:", a doubled separator is
    // accepted and its empty name dropped below.
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1]) && parsed.drive == 0) {
        throw PlatformError(ErrorNumber::PathNotFound, std::u16string(path));
    }
    parsed.rooted = !rest.empty() && IsSeparator(rest[0]);
    std::size_t separators = 0;
    for (const char16_t c : rest) separators += IsSeparator(c) ? 1U : 0U;
    // One more than the separators is the most names there can be; empty ones make it fewer.
    parsed.components.reserve(separators + 1);
    std::size_t start = 0;
    // For "\a\\b" (length 5), start takes 0, 1, 3 and 4: the names at 0 and 3 are empty and
    // dropped, "a" and "b" are kept, and start 6 ends the loop.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        if (end > start) parsed.components.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return parsed;
}

std::u16string DrivePathText(char16_t drive, const std::vector<std::u16string>& components) {
    std::u16string text;
    text += drive;
    text += u":\\";
    for (std::size_t i = 0; i < components.size(); ++i) {
        // The prefix already ends in a backslash, so one is added only between names.
        if (i > 0) text += u'\\';
        text += components[i];
    }
    return text;
}

}  // namespace platform
