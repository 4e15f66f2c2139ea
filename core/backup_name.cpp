// SPDX-License-Identifier: MIT
#include "core/backup_name.h"

namespace core {

std::u16string BackupName(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.find(u'.', nameStart);
    const std::u16string_view stem = dot == std::u16string_view::npos ? path : path.substr(0, dot);
    std::u16string name;
    name.reserve(stem.size() + 4);
    name += stem;
    name += u".bak";
    return name;
}

}  // namespace core
