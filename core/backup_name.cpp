// SPDX-License-Identifier: MIT
#include "core/backup_name.h"

namespace core {

std::u16string BackupName(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    const std::size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.find(u'.', nameStart);
    if (dot == std::u16string_view::npos) return std::u16string(path) + u".bak";
    return std::u16string(path.substr(0, dot + 1)) + u"bak";
}

}  // namespace core
