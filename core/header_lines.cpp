// SPDX-License-Identifier: MIT
#include "core/header_lines.h"

#include <array>

namespace core {

namespace {

constexpr std::u16string_view kStartLine = u"補足説明：";

// The paging prompt that lists numbered items; only the whole line is the prompt.
constexpr std::u16string_view kNumberPrompt = u"番号 (改行で次頁)";

// Parentheses, colons, digits and Latin letters are ASCII; the double blanks are two U+0020; the
// download markers are framed by U+FF0D, which is how code page 932 decodes 0x81 0x7C.
constexpr std::array<std::u16string_view, 8> kEndLines = {
    u"処理 (1:ダウンロード  S:次データ  E:終了)",
    u"処理 (1:ダウンロード  E:終了)",
    u"項目 (1:OK  2:NG  E:終了)",
    u"プロトコル (1:XMODEM  2:BPLUS  E:終了)",
    u"ダウンロードファイルを格納する準備をしてください (BPLUS)",
    u"ファイル名 (改行のみで終了)",
    u"\uFF0Dダウンロード開始\uFF0D",
    u"\uFF0Dダウンロード終了\uFF0D",
};

bool IsSkip(std::u16string_view trimmed) {
    return trimmed.starts_with(u"more>") || trimmed.starts_with(u'\uFF1E') ||
           trimmed == kNumberPrompt;
}

bool IsEnd(std::u16string_view trimmed) {
    for (const auto end : kEndLines) {
        if (trimmed == end) return true;
    }
    return false;
}

}  // namespace

std::u16string_view TrimBlanks(std::u16string_view line) {
    const auto first = line.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const auto last = line.find_last_not_of(u' ');
    return line.substr(first, last - first + 1);
}

HeaderLineKind ClassifyHeaderLine(std::u16string_view line) {
    const std::u16string_view trimmed = TrimBlanks(line);
    if (IsSkip(trimmed)) return HeaderLineKind::Skip;
    if (trimmed == kStartLine) return HeaderLineKind::Start;
    if (IsEnd(trimmed)) return HeaderLineKind::End;
    return HeaderLineKind::Text;
}

}  // namespace core
