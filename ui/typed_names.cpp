// SPDX-License-Identifier: MIT
#include "ui/typed_names.h"

#include "platform/drive_path.h"
#include "platform/errors.h"

namespace ui {

namespace {

// Strips the space character alone; tabs stay. Text made up of spaces gives an empty string.
std::u16string TrimBlanks(const std::u16string& text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Resolves `components` on top of `names`. A ".." with nothing left to remove is dropped, so the
// path stops at the root: "work" followed by "..", "..", "a" leaves "a".
void Apply(std::vector<std::u16string>& names, const std::vector<std::u16string>& components) {
    for (const std::u16string& c : components) {
        if (c == u"..") {
            if (!names.empty()) names.pop_back();
        } else if (c != u".") {
            names.push_back(c);
        }
    }
}

}  // namespace

std::vector<std::u16string> SplitTypedNames(const std::u16string& text) {
    const std::u16string trimmed = TrimBlanks(text);
    if (trimmed.empty()) return {};
    // Without a leading quote the whole text is one name, even if quotes follow later.
    if (trimmed.front() != u'"') return {trimmed};
    std::vector<std::u16string> names;
    std::size_t i = 0;
    while (i < trimmed.size()) {
        if (trimmed[i] == u' ') {
            ++i;
        } else if (trimmed[i] == u'"') {
            const std::size_t close = trimmed.find(u'"', i + 1);
            // A quote that is not closed runs to the end of the text. For "a.txt" in quotes at i =
            // 0, the closing quote is at 6, the name is the 5 characters from 1, and the scan
            // resumes at 7.
            const std::size_t end = close == std::u16string::npos ? trimmed.size() : close;
            // An empty pair of quotes adds no name.
            if (end > i + 1) names.push_back(trimmed.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // An unquoted word between quoted ones is a name of its own.
            std::size_t end = trimmed.find_first_of(u" \"", i);
            if (end == std::u16string::npos) end = trimmed.size();
            // The character at i is neither a space nor a quote, so the word has at least one
            // character and the loop moves on.
            names.push_back(trimmed.substr(i, end - i));
            i = end;
        }
    }
    return names;
}

std::u16string TypedPath(platform::FileSystem& fs, const std::u16string& folder,
                         const std::u16string& typed) {
    const platform::DrivePath here = platform::ParseDrivePath(folder);
    const platform::DrivePath path = platform::ParseDrivePath(typed);
    const char16_t drive = path.drive != 0 ? path.drive : here.drive;
    std::vector<std::u16string> names;
    if (!path.rooted) {
        // On the folder's own drive the base is the folder, not the drive's current directory:
        // from "c:\work", "c:a.txt" becomes "c:\work\a.txt". A rooted name skips both bases.
        if (drive == here.drive) {
            Apply(names, here.components);
        } else {
            const std::u16string current = fs.CurrentDirectory(std::u16string{drive, u':'});
            Apply(names, platform::ParseDrivePath(current).components);
        }
    }
    // Applied after the base, so that a leading ".." climbs out of it.
    Apply(names, path.components);
    return platform::DrivePathText(drive, names);
}

bool HasWildcard(const std::u16string& name) {
    return name.find_first_of(u"*?") != std::u16string::npos;
}

}  // namespace ui
