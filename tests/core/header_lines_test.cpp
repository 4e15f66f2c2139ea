// SPDX-License-Identifier: MIT
#include "core/header_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/header_name.h"
#include "platform/cp932.h"
#include "support/scripted_ui.h"

namespace {

using core::HeaderLineKind;
using testing_support::Utf8;

// Each line is given decoded and with its blanks still on, so the classifier itself must trim;
// `what` only labels a failure.
struct LineCase {
    const char* what;
    std::u16string line;
    HeaderLineKind kind;
};

// The skip prompts "more>" and "＞" match as prefixes, so "more>補足説明：" is Skip although a start
// line follows. The number prompt, the start line and the end lines must equal the whole trimmed
// line: one character more, or one inner blank fewer, makes them Text.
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

namespace {

// A line made of pieces that matter to the classes and the name: blanks in runs long and short,
// the prompts, the start and end lines, dots, separators, double-byte text and lone lead bytes.
std::string RandomLine(std::mt19937& random) {
    // The tokens are raw code page 932 bytes, and joining them can form new characters: a lone
    // "\x81" followed by "[" decodes as the single character "ー", so no separator is left there.
    static const std::vector<std::string> tokens = {
        "more>",
        "\x81\x84",
        platform::cp932::Encode(u"補足説明："),
        platform::cp932::Encode(u"－ダウンロード開始－"),
        platform::cp932::Encode(u"番号 (改行で次頁)"),
        ".",
        "GAME",
        "LZH",
        "\x81\x5C",
        "[",
        ":",
        "\x81\x46",
        "\x95\x5C",
        "\x88\x40",
        "\x81",
        "x"};
    std::string line;
    // Zero parts is possible and gives the empty line.
    const int parts = static_cast<int>(random() % 8);
    for (int i = 0; i < parts; ++i) {
        if (random() % 3 == 0) {
            // Half the runs have 0 to 3 blanks, the others up to 399. The longest token has 20
            // bytes, so without long runs seven parts would never pass 140 bytes.
            line.append(random() % 2 ? random() % 4 : random() % 400, ' ');
        } else {
            line += tokens[random() % tokens.size()];
        }
    }
    return line;
}

}  // namespace

// A line read in pieces is classified and named exactly as the whole line is, and the bytes its
// head took are given back as they were read.
TEST(HeaderLines, APieceByPieceLineGetsTheClassAndNameOfTheWhole) {
    // The fixed seed repeats the same lines and cuts on every run. Adding or reordering a draw
    // changes all that follow.
    std::mt19937 random(1995);
    for (int round = 0; round < 5000; ++round) {
        const std::string line = RandomLine(random);
        const std::u16string decoded = platform::cp932::Decode(line);
        core::LineHead head;
        core::StreamedHeaderName name;
        std::string taken;
        for (std::size_t at = 0; at < line.size();) {
            // A piece has 1 to 300 bytes, capped at what is left, so `at` ends exactly at the
            // line's size. A cut may fall between the two bytes of a character.
            const std::size_t length = std::min<std::size_t>(1 + random() % 300, line.size() - at);
            const std::string_view piece = std::string_view(line).substr(at, length);
            // The name needs every piece, since it depends on the dots of the whole line. The head
            // is fed only until it knows its answer, and may take just the front of a piece.
            name.Feed(piece);
            if (!head.Known()) taken += piece.substr(0, head.Take(piece));
            at += length;
        }
        const HeaderLineKind whole = core::ClassifyHeaderLine(decoded);
        if (head.Known()) {
            // A head that settles early answers Skip or Text, never Start or End.
            ASSERT_EQ(head.Kind(), whole == HeaderLineKind::Skip ? whole : HeaderLineKind::Text)
                << line;
            // A decoded character comes from at most two bytes, so twice the trimmed length bounds
            // its bytes: 20 characters give 40. Only a line whose bound exceeds kHeld may be
            // settled before its end.
            ASSERT_GT(core::TrimBlanks(decoded).size() * 2, core::LineHead::kHeld) << line;
        } else {
            // An unsettled head has seen the whole line, so Start and End must come out here too.
            ASSERT_EQ(head.Kind(), whole) << line;
        }
        std::string replayed;
        head.Replay([&](std::string_view bytes) { replayed += bytes; });
        // The comparison is with the bytes taken, not with the line: what the head left in a piece
        // is still the caller's to handle.
        ASSERT_EQ(replayed, taken) << line;
        // Lines that give no name are compared as well, so a name on one side only fails.
        ASSERT_EQ(name.Finish(), core::DeriveHeaderName(decoded)) << line;
    }
}
