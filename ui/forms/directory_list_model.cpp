// SPDX-License-Identifier: MIT
#include "ui/forms/directory_list_model.h"

#include <algorithm>

#include "platform/errors.h"

namespace forms {

namespace {

// Turns a requested path into the rows of a directory list. SetPath checks the drive, fills in its
// current directory if only a drive was given, resolves the components, builds the open folders
// from the root down and then appends the subdirectories. The new state is built in local
// variables and moved into the members at the end, so an exception on the way leaves the old list
// whole.
bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// The directory names below the root of an absolute drive-letter path, with "." and ".." resolved
// as the original platform resolved them (".." at the root stays at the root).
std::vector<std::u16string> Components(const std::u16string& path) {
    std::vector<std::u16string> parts;
    // Skips the root, "c:\". From there "c:\work\.\sub\..\x" gives "work" and "x".
    std::size_t start = 3;
    // Start may equal the size, after a trailing backslash or for a bare root; the part is then
    // empty and is dropped.
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos) end = path.size();
        std::u16string part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::u16string DirectoryListModel::DriveOf(const std::u16string& path) {
    if (path.size() < 2 || !IsAsciiLetter(path[0]) || path[1] != u':') return {};
    return std::u16string{AsciiLower(path[0]), u':'};
}

bool DirectoryListModel::SetPath(const std::u16string& requested) {
    const std::u16string drive = DriveOf(requested);
    if (drive.empty())
        throw platform::PlatformError(platform::ErrorNumber::PathNotFound, requested);
    std::u16string absolute = requested;
    if (absolute.size() == 2) absolute = fs_.CurrentDirectory(drive);
    // Rejects a path relative to the drive's current directory, such as "d:work".
    if (absolute.size() < 3 || absolute[2] != u'\\') {
        throw platform::PlatformError(platform::ErrorNumber::PathNotFound, requested);
    }

    std::vector<DirectoryEntry> entries;
    std::u16string path = drive + u'\\';
    entries.push_back({path, path, 0, true});
    int indent = 0;
    // "C:\work\sub" gives "c:\" at indent 0, "c:\work" at 1 and "c:\work\sub" at 2; its
    // subdirectories follow at 3. Only the drive letter is lowered.
    for (std::u16string& part : Components(absolute)) {
        if (path.back() != u'\\') path += u'\\';
        path += part;
        entries.push_back({std::move(part), path, ++indent, true});
    }
    const std::size_t openIndex = entries.size() - 1;
    // The only step that can fail comes before anything is changed.
    const std::vector<std::u16string> subdirectories = fs_.Subdirectories(path);
    const std::u16string prefix = path.back() == u'\\' ? path : path + u'\\';
    for (const std::u16string& name : subdirectories) {
        entries.push_back({name, prefix + name, indent + 1, false});
    }

    // Compared before path is moved from. The comparison is exact, so a directory name in another
    // case counts as a change.
    const bool changed = path != path_;
    path_ = std::move(path);
    entries_ = std::move(entries);
    openIndex_ = openIndex;
    highlight_ = openIndex;
    return changed;
}

void DirectoryListModel::SetHighlight(std::size_t index) {
    // Without this, size() - 1 would wrap around on an empty list and the highlight would point at
    // nothing.
    if (entries_.empty()) return;
    highlight_ = std::min(index, entries_.size() - 1);
}

std::u16string DirectoryListModel::HighlightedPath() const {
    if (entries_.empty()) return {};
    return entries_[highlight_].path;
}

}  // namespace forms
