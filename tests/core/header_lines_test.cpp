// SPDX-License-Identifier: MIT
#include "core/header_lines.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

namespace {

using core::HeaderLineKind;
using testing_support::Utf8;

struct LineCase {
    const char* what;
    std::u16string line;
    HeaderLineKind kind;
};

TEST(HeaderLines, ClassifiesTheTrimmedLineExactly) {
    const LineCase cases[] = {
        // Paging and command prompts.
        {"more prompt alone", u"more>", HeaderLineKind::Skip},
        {"more prompt with text after it", u"more>補足説明：", HeaderLineKind::Skip},
        {"more prompt after blanks", u"   more>  ", HeaderLineKind::Skip},
        {"more prompt in capitals is text", u"MORE>", HeaderLineKind::Text},
        {"more without its sign is text", u"more", HeaderLineKind::Text},
        {"more prompt not at the start is text", u"x more>", HeaderLineKind::Text},
        {"full-width greater-than sign", u"＞", HeaderLineKind::Skip},
        {"full-width greater-than sign with a command", u"  ＞DL 3", HeaderLineKind::Skip},
        {"ASCII greater-than sign is text", u">", HeaderLineKind::Text},
        {"number prompt", u"番号 (改行で次頁)", HeaderLineKind::Skip},
        {"number prompt between blanks", u"  番号 (改行で次頁)  ", HeaderLineKind::Skip},
        {"number prompt with an answer is text", u"番号 (改行で次頁)3", HeaderLineKind::Text},
        {"number prompt with a full-width blank is text", u"番号\u3000(改行で次頁)",
         HeaderLineKind::Text},
        // The start line.
        {"start line", u"補足説明：", HeaderLineKind::Start},
        {"start line between blanks", u"  補足説明：   ", HeaderLineKind::Start},
        {"start line with an ASCII colon is text", u"補足説明:", HeaderLineKind::Text},
        {"start line with text after it is text", u"補足説明：GAME.LZH", HeaderLineKind::Text},
        {"start line after a full-width blank is text", u"\u3000補足説明：", HeaderLineKind::Text},
        // The eight end lines, and near misses.
        {"end 1", u"処理 (1:ダウンロード  S:次データ  E:終了)", HeaderLineKind::End},
        {"end 2", u"処理 (1:ダウンロード  E:終了)", HeaderLineKind::End},
        {"end 3", u"項目 (1:OK  2:NG  E:終了)", HeaderLineKind::End},
        {"end 4", u"プロトコル (1:XMODEM  2:BPLUS  E:終了)", HeaderLineKind::End},
        {"end 5", u"ダウンロードファイルを格納する準備をしてください (BPLUS)", HeaderLineKind::End},
        {"end 6", u"ファイル名 (改行のみで終了)", HeaderLineKind::End},
        {"end 7", u"\uFF0Dダウンロード開始\uFF0D", HeaderLineKind::End},
        {"end 8", u"\uFF0Dダウンロード終了\uFF0D", HeaderLineKind::End},
        {"end line between blanks", u"   処理 (1:ダウンロード  E:終了)  ", HeaderLineKind::End},
        {"end line with one blank where two belong", u"処理 (1:ダウンロード E:終了)",
         HeaderLineKind::Text},
        {"end line with three blanks", u"項目 (1:OK   2:NG  E:終了)", HeaderLineKind::Text},
        {"end line with ASCII dashes", u"-ダウンロード開始-", HeaderLineKind::Text},
        {"end line with full-width parentheses", u"処理（1:ダウンロード  E:終了）",
         HeaderLineKind::Text},
        {"end line in lower case", u"項目 (1:ok  2:ng  E:終了)", HeaderLineKind::Text},
        // Ordinary text.
        {"empty line", u"", HeaderLineKind::Text},
        {"blanks only", u"    ", HeaderLineKind::Text},
        {"file name line", u"  GAME.LZH  912 bytes", HeaderLineKind::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::ClassifyHeaderLine(c.line), c.kind) << c.what << ": " << Utf8(c.line);
    }
}

TEST(HeaderLines, TrimsOnlyTheAsciiBlank) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},           {u"   ", u""},
        {u"  a b  ", u"a b"}, {u"\u3000a\u3000", u"\u3000a\u3000"},
        {u"\ta\t", u"\ta\t"}, {u" \u3000 ", u"\u3000"},
    };
    for (const auto& [line, trimmed] : cases) {
        EXPECT_EQ(core::TrimBlanks(line), trimmed) << Utf8(line);
    }
}

}  // namespace
