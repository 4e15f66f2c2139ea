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

// A character that stands for a byte of a host name rather than for text.
bool IsByteEscape(char16_t c) {
    return platform::cp932::IsEscape(c) || c == kBackslashEscape;
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}

// Where a name that is not led by a backslash can begin or must end: blanks, and the signs that
// stand around a name in the program's texts or that no name of the view may hold.
bool BoundsAName(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u':' || c == u'"' || c == u'<' ||
           c == u'>' || c == u'|' || c == u'\u300C' || c == u'\u300D' || IsLineBreak(c);
}

// The first character of the name that holds the escape at `at`.
std::size_t NameStart(const std::u16string& text, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && text[start - 1] != u'\\' && !IsLineBreak(text[start - 1])) --start;
    if (start > 0 && text[start - 1] == u'\\') return start;
    // Not led by a backslash: the name is the word the escape is in.
    start = at;
    while (start > 0 && !BoundsAName(text[start - 1])) --start;
    return start;
}

// One past the last character of the name that holds the escape at `at`: the last escape before
// the next backslash or line break, and what follows it up to a bound.
std::size_t NameEnd(const std::u16string& text, std::size_t at) {
    std::size_t end = at + 1;
    for (std::size_t i = end; i < text.size() && text[i] != u'\\' && !IsLineBreak(text[i]); ++i) {
        if (IsByteEscape(text[i])) end = i + 1;
    }
    while (end < text.size() && text[end] != u'\\' && !BoundsAName(text[end])) ++end;
    return end;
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

QString DisplayText(const std::u16string& text) {
    QString shown;
    std::size_t done = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsByteEscape(text[i])) continue;
        const std::size_t start = std::max(done, NameStart(text, i));
        const std::size_t end = NameEnd(text, i);
        shown += QString::fromStdU16String(text.substr(done, start - done));
        shown += DisplayName(text.substr(start, end - start));
        done = end;
        i = end - 1;
    }
    shown += QString::fromStdU16String(text.substr(done));
    return shown;
}

QString FoldForMatching(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return folded;
}

}  // namespace ui
