// SPDX-License-Identifier: MIT
#include <array>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/file_system.h"

namespace platform {
namespace {

bool IsForbiddenCharacter(char16_t c) {
    if (c <= 0x1F) return true;
    switch (c) {
        case u'"':
        case u'*':
        case u':':
        case u'<':
        case u'>':
        case u'?':
        case u'|':
        // The separators can never be part of one component.
        case u'\\':
        case u'/':
            return true;
        default:
            return false;
    }
}

// The reserved device names apply to the part before the first dot, blanks at its end ignored
// ("con.txt" and "nul .doc" name the device too).
bool IsDeviceName(std::u16string_view name) {
    std::u16string_view base = name.substr(0, name.find(u'.'));
    while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
    if (base.size() != 3 && base.size() != 4) return false;  // no device has another length
    const std::u16string folded = FoldAscii(base);
    static constexpr std::array<std::u16string_view, 4> kPlain = {u"con", u"prn", u"aux", u"nul"};
    for (std::u16string_view device : kPlain) {
        if (folded == device) return true;
    }
    if (folded.size() == 4 && folded[3] >= u'1' && folded[3] <= u'9') {
        const std::u16string_view stem = std::u16string_view(folded).substr(0, 3);
        return stem == u"com" || stem == u"lpt";
    }
    return false;
}

}  // namespace

bool IsForbiddenName(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") return true;
    for (char16_t c : name) {
        if (IsForbiddenCharacter(c)) return true;
    }
    return IsDeviceName(name);
}

}  // namespace platform
