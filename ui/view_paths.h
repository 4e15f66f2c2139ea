// SPDX-License-Identifier: MIT
#pragma once
// Small steps on absolute drive-letter paths ("c:\" for a root, "c:\work\a.txt" otherwise) that the
// file-open dialog takes while it moves between folders and puts its answer together.
#include <string>

namespace ui {

// "c:\" + "a.txt" is "c:\a.txt"; "c:\work" + "a.txt" is "c:\work\a.txt".
std::u16string JoinName(const std::u16string& folder, const std::u16string& name);
// The folder that holds `path`: "c:\work" for "c:\work\a.txt", "c:\" for "c:\work" and for "c:\".
std::u16string ParentFolder(const std::u16string& path);
// The last name of `path`; empty for a root.
std::u16string LastName(const std::u16string& path);
// True when `text` begins with a drive letter, a colon and a backslash.
bool IsFullPath(const std::u16string& text);

}  // namespace ui
