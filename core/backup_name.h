// SPDX-License-Identifier: MIT
#pragma once
// The name of the backup file that the in-place rewrites copy a file to before they empty it.
//
// The backup sits beside the file: the file name's first dot and everything after it become
// ".bak", and a name without a dot gets ".bak" appended. Dots in directory names never count.
#include <string>
#include <string_view>

namespace core {

std::u16string BackupName(std::u16string_view path);
// The same into `name` (another string than the one `path` views), whose room is used again.
void AssignBackupName(std::u16string_view path, std::u16string& name);

}  // namespace core
