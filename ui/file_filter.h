// SPDX-License-Identifier: MIT
#pragma once
// Filter lists of the file-open dialog: "description|pattern|description|pattern..." with the
// patterns of one entry separated by semicolons. A pattern matches a file name with * and ?,
// whatever the letter case of either (on a POSIX host song.WRD and song.wrd are both WRD files).
#include <string>
#include <vector>

namespace ui {

struct FileFilter {
    std::u16string description;
    std::vector<std::u16string> patterns;

    bool Matches(const std::u16string& name) const;
    bool operator==(const FileFilter&) const = default;
};

// One filter per description and pattern pair, in the list's order. A description without a
// pattern after it is left out.
std::vector<FileFilter> FiltersFromPipes(const std::u16string& filter);

}  // namespace ui
