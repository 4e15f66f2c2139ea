// SPDX-License-Identifier: MIT
#include "ui/host_name_display.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ui {

namespace {

// The view's escape for a backslash byte, which is valid UTF-8 and shown as a backslash.
constexpr char16_t kBackslashEscape = 0xDC5C;

bool HoldsByteEscapes(const std::u16string& name) {
    return std::any_of(name.begin(), name.end(), platform::cp932::IsEscape);
}

}  // namespace

QString DisplayName(const std::u16string& viewName) {
    if (!HoldsByteEscapes(viewName)) {
        return QString::fromStdU16String(viewName).replace(QChar(kBackslashEscape), u'\\');
    }
    std::u16string shown;
    try {
        shown = platform::cp932::Decode(platform::TextToHostName(viewName));
    } catch (const platform::PlatformError&) {
        shown = viewName;  // not text the view makes; shown with its escapes replaced
    }
    // A byte that is not code page 932 either shows as the replacement character.
    std::replace_if(shown.begin(), shown.end(), platform::cp932::IsEscape, u'\uFFFD');
    return QString::fromStdU16String(shown);
}

QString DisplayPath(const std::u16string& viewPath) {
    QString shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = viewPath.find(u'\\', start);
        shown += DisplayName(viewPath.substr(start, end - start));
        if (end == std::u16string::npos) return shown;
        shown += u'\\';
        start = end + 1;
    }
}

QString FoldForMatching(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return folded;
}

}  // namespace ui
