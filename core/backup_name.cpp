// SPDX-License-Identifier: MIT
#include "core/backup_name.h"

namespace core {

void AssignBackupName(std::u16string_view path, std::u16string& name) {
    const std::size_t slash = path.rfind(u'\\');
    const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    // The search starts after the last backslash and stops at the first dot, not the last: for
    // C:\a.b\x.tar.gz nameStart is 7, dot is 8, and the result is C:\a.b\x.bak.
    const std::size_t dot = path.find(u'.', nameStart);
    const std::u16string_view stem = dot == std::u16string_view::npos ? path : path.substr(0, dot);
    name.clear();
    name.reserve(stem.size() + 4);
    name += stem;
    name += u".bak";
}

std::u16string BackupName(std::u16string_view path) {
    std::u16string name;
    AssignBackupName(path, name);
    return name;
}

}  // namespace core
