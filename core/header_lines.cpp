// SPDX-License-Identifier: MIT
#include "core/header_lines.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp932.h"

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

bool BeginsAsSkip(std::u16string_view trimmed) {
    return trimmed.starts_with(u"more>") || trimmed.starts_with(u'\uFF1E');
}

bool IsSkip(std::u16string_view trimmed) {
    return BeginsAsSkip(trimmed) || trimmed == kNumberPrompt;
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

bool MayBeStartLine(std::string_view bytes) {
    static const std::string kStartBytes = platform::cp932::Encode(kStartLine);
    return bytes.find(kStartBytes) != std::string_view::npos;
}

bool MayBeMarkedLine(std::string_view bytes) {
    // The first character of every line that is not text, taken from the lines themselves, and
    // a mask of their low six bits that turns most other characters away without a search.
    struct FirstCharacters {
        std::u16string all;
        std::uint64_t lowBits = 0;
    };
    static const FirstCharacters kFirst = [] {
        FirstCharacters first{{kStartLine.front(), kNumberPrompt.front(), u'm', u'\uFF1E'}};
        for (const auto end : kEndLines) first.all += end.front();
        for (const char16_t c : first.all) first.lowBits |= std::uint64_t{1} << (c & 63u);
        return first;
    }();
    const std::size_t start = bytes.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    const char16_t c = platform::cp932::DecodeFirst(bytes.substr(start));
    return (kFirst.lowBits >> (c & 63u) & 1u) != 0 && kFirst.all.find(c) != std::u16string::npos;
}

HeaderLineKind ClassifyHeaderLine(std::u16string_view line) {
    const std::u16string_view trimmed = TrimBlanks(line);
    if (IsSkip(trimmed)) return HeaderLineKind::Skip;
    if (trimmed == kStartLine) return HeaderLineKind::Start;
    if (IsEnd(trimmed)) return HeaderLineKind::End;
    return HeaderLineKind::Text;
}

std::size_t LineHead::Take(std::string_view piece) {
    if (known_) return 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char b = piece[i];
        if (b == ' ') {
            ++(held_.empty() ? leading_ : trailing_);
            continue;
        }
        if (held_.size() + trailing_ + 1 > kHeld) {
            // The trimmed text is longer than any line of a class but text or a skip line.
            known_ = true;
            skip_ = BeginsAsSkip(platform::cp932::Decode(held_));
            return i;
        }
        held_.append(static_cast<std::size_t>(trailing_), ' ');
        trailing_ = 0;
        held_ += b;
    }
    return piece.size();
}

HeaderLineKind LineHead::Kind() const {
    if (known_) return skip_ ? HeaderLineKind::Skip : HeaderLineKind::Text;
    return ClassifyHeaderLine(platform::cp932::Decode(held_));
}

void LineHead::Replay(const std::function<void(std::string_view)>& put) const {
    static constexpr std::string_view kBlanks =
        "                                                                ";
    const auto blanks = [&](std::uint64_t count) {
        for (; count > kBlanks.size(); count -= kBlanks.size()) put(kBlanks);
        put(kBlanks.substr(0, static_cast<std::size_t>(count)));
    };
    blanks(leading_);
    put(held_);
    blanks(trailing_);
}

}  // namespace core
