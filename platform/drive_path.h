// SPDX-License-Identifier: MIT
#pragma once
// The syntax of a drive-letter path, before anything is looked up: "c:\dir\name", "c:" (the
// drive's current directory), "c:name" (relative to it), "\dir" (the current drive's root) and
// "name" (the current directory). Backslash and slash both separate names, as they did on the
// original platform.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DrivePath {
    char16_t drive = 0;                      // lower-case letter; 0 when the path names no drive
    bool rooted = false;                     // starts at the root of its drive
    std::vector<std::u16string> components;  // empty names dropped; "." and ".." kept
};

// Throws PlatformError (PathNotFound) for a network path ("\\server\share") and BadFileName for
// a path that holds the character 0, which no host name can carry.
DrivePath ParseDrivePath(std::u16string_view path);

// "c:\" for the root, else "c:\a\b".
std::u16string DrivePathText(char16_t drive, const std::vector<std::u16string>& components);

}  // namespace platform
