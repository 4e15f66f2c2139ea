// SPDX-License-Identifier: MIT
#pragma once
// The shape of the drive-letter paths the driver hands on: a drive letter, a colon, a backslash and
// names separated by single backslashes.
#include <string>
#include <string_view>

namespace core {

// True for "c:\", "c:\work", "c:\work\" and "c:\work\a.txt": a letter, a colon and a backslash,
// then names none of which is empty (a trailing backslash aside), "." or "..". A slash counts as a
// separator too, as the file-system view reads it. A path of that shape names nothing outside the
// directories it spells out, so the driver may look it up as it stands.
bool IsDrivePath(std::u16string_view path);

// The directory as a head for names: with one backslash appended unless it ends with one already.
std::u16string WithBackslash(std::u16string_view directory);

}  // namespace core
