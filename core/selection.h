// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog's string as the batch driver takes it apart.
//
// The dialog returns either one full path, or a directory followed by the selected names, each
// behind a character 0. These rules only cut the string; looking names up is the driver's job.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char16_t kSeparator = u'\0';

// The directory of a one-file selection, as RunState::LastDir keeps it: the text before the last
// backslash that stands at position 4 or later (counted from 1), or the first two characters and a
// backslash when there is none there, so that "c:\a.txt" yields the root "c:\".
std::u16string OneFileDirectory(std::u16string_view path);

// The directory of a several-files selection from its head: a bare drive ("c:") becomes its root.
std::u16string SeveralFilesDirectory(std::u16string_view head);

// The names that follow the first separator (at index `firstSeparator`), in the order in which they
// stand; the last one is the text after the last separator. Empty names are kept.
std::vector<std::u16string> SelectedNames(std::u16string_view selection,
                                          std::size_t firstSeparator);

// True when a name of a several-files selection begins with a drive (its characters 2 and 3 are a
// colon and a backslash): it is a full path and stands without the head.
bool IsFullPathName(std::u16string_view name);

// True when a name put behind the head stays a name in that directory: not empty, not "." or "..",
// and without a backslash or a slash (the file-system view takes both for separators).
bool IsNameInHead(std::u16string_view name);

}  // namespace core
