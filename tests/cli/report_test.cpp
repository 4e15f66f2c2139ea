// SPDX-License-Identifier: MIT
// What the report writes: the reversible escaping of paths and details, the JSON lines, the
// language the locale names, and which lines -q keeps.
#include "cli/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/language.h"

namespace {

using cli_testing::LinesOf;
using cli_testing::Outcome;
using cli_testing::RunBatchWith;
using testing::ElementsAre;

// The bytes an escaped text stands for: \\ is a backslash, \xHH a byte, all else itself.
std::string Unescaped(const std::string& shown) {
    // A round-trip partner for cli::Escaped that takes well-formed input only. A lone backslash at
    // the end makes substr throw, and digits that are no hex make stoi throw, so a malformed
    // escape fails the test instead of passing unseen.
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            bytes += shown[i];
        } else if (shown[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else {
            // With i on the backslash of \x95, the digits stand at i + 2 and i + 3. Adding 3 here
            // and 1 in the loop header steps over all four characters. The cast keeps the byte
            // where char is signed.
            bytes += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        }
    }
    return bytes;
}

// The backslash has to be doubled because a file name may itself hold the four characters \x41,
// which would otherwise read like an escaped byte 41. Both the exact form and the way back are
// checked.
TEST(ReportEscaping, ShowsEveryByteThatIsNoPrintableUtf8AsItsHexAndTheBackslashDoubled) {
    const struct {
        const char* description;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "a/b.txt", "a/b.txt"},
        {"UTF-8 Japanese stays", "\xE8\xA1\xA8.txt", "\xE8\xA1\xA8.txt"},
        {"the backslash", "a\\x41", "a\\\\x41"},
        {"Shift_JIS 表: no UTF-8, then a backslash", "\x95\x5c.txt", "\\x95\\\\.txt"},
        {"C0 controls, tab and line breaks", "a\tb\nc\rd\x7f", "a\\x09b\\x0ac\\x0dd\\x7f"},
        {"C1 controls, U+0085 and U+009F", "\xC2\x85\xC2\x9F", "\\xc2\\x85\\xc2\\x9f"},
        {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0"},
        {"overlong and surrogate forms are no UTF-8", "\xC0\xAF\xED\xA0\x80",
         "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"a sequence cut short", "\xE8\xA1", "\\xe8\\xa1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::Escaped(c.bytes), c.shown) << c.description;
        EXPECT_EQ(Unescaped(cli::Escaped(c.bytes)), c.bytes) << c.description;
    }
    // Any bytes come back as they were, so two names never print alike.
    std::mt19937 random(21);
    // The seed is fixed, so a failing round fails again on the next run. Lengths run from 0 to 11,
    // which takes in the empty text, and the bytes are drawn from all 256 values, NUL among them.
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        ASSERT_EQ(Unescaped(cli::Escaped(bytes)), bytes);
    }
}

TEST(ReportJson, OneObjectPerLineWithPathOrPathBytes) {
    // Valid UTF-8 goes out under "path" with just the JSON escape of the quote. The empty reason
    // leaves its key out, while the count is written as a bare number.
    cli::FileLine changed{cli::Status::Changed, "/t/\xE8\xA1\xA8\".txt", "3", {}, 3};
    EXPECT_EQ(cli::JsonLine(changed),
              "{\"status\":\"changed\",\"path\":\"/t/\xE8\xA1\xA8\\\".txt\",\"detail\":\"3\","
              "\"count\":3}");
    cli::FileLine ignored{cli::Status::Ignored, "/t/\x95\x5c\n", "a\nb", "link", {}};
    EXPECT_EQ(cli::JsonLine(ignored),
              "{\"status\":\"ignored\",\"path_bytes\":\"/t/\\\\x95\\\\\\\\\\\\x0a\","
              "\"detail\":\"a\\u000ab\",\"reason\":\"link\"}");
}

// The order is LC_ALL, LC_MESSAGES, LANG, and an empty value counts as unset. The first one with a
// value settles it even when it is not Japanese: "C" before "ja_JP.UTF-8" gives English. The "jam"
// row shows that beginning with "ja" is not enough.
TEST(ReportLanguage, TheFirstLocaleVariableSetDecides) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        cli::Language language;
    } cases[] = {
        {nullptr, nullptr, nullptr, cli::Language::English},
        {nullptr, nullptr, "ja_JP.UTF-8", cli::Language::Japanese},
        {"C", nullptr, "ja_JP.UTF-8", cli::Language::English},
        {"", "ja", "en_US.UTF-8", cli::Language::Japanese},
        {"", "", "ja_JP@variant", cli::Language::Japanese},
        {nullptr, "en_GB", "ja_JP", cli::Language::English},
        {"jam", nullptr, nullptr, cli::Language::English},
    };
    for (const auto& c : cases) {
        // Unset variables are null pointers, which must not be streamed as text, so the message
        // shows "-" for them.
        EXPECT_EQ(cli::LanguageOf(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

class ReportRunTest : public cli_testing::TreeTest {};

TEST_F(ReportRunTest, SpeaksTheLocalesLanguageInLinesAndUsageErrors) {
    // This puts the directory d in place, so in the runs below the file alone is missing.
    tree_.Write("d/a.txt", "a\r");
    const Outcome japanese =
        RunBatchWith({"crlf", "d/missing.txt"}, tree_.Root(), {}, {"LC_ALL=", "LANG=ja_JP.UTF-8"});
    EXPECT_THAT(LinesOf(japanese.out, "failed"),
                ElementsAre("failed\t" + At("d/missing.txt") + "\tファイルが見つかりません。"));
    const Outcome english =
        RunBatchWith({"crlf", "d/missing.txt"}, tree_.Root(), {}, {"LC_ALL=C", "LANG=ja_JP.UTF-8"});
    EXPECT_THAT(LinesOf(english.out, "failed"),
                ElementsAre("failed\t" + At("d/missing.txt") + "\tfile not found"));
    // The window's words, with host paths in place of the drive-letter view's, one line.
    tree_.Write("d/own.bak", "x\r");
    // The backup name of own.bak is own.bak again, so the conversion is refused. The message holds
    // a line break, which the report shows as \x0a to keep one line for one file.
    const Outcome own = RunBatchWith({"crlf", "d/own.bak"}, tree_.Root(), {}, {"LANG=ja_JP"});
    EXPECT_THAT(LinesOf(own.out, "failed"),
                ElementsAre("failed\t" + At("d/own.bak") +
                            "\tバックアップファイルと同じ名前のファイルは変更できません。\\x0a" +
                            At("d/own.bak")));
    // A skipped file of a Shift_JIS name (表, 95 5C): its backup's path escaped like its own, so
    // the line is UTF-8 throughout.
    tree_.Write("s/\x95\x5c.txt", "x\r");
    // The backup name keeps all before the first dot, so it shares the bytes 95 5C with the
    // source. As it exists already, the file is skipped and both names appear in the line.
    tree_.Write("s/\x95\x5c.bak", "older");
    const Outcome skipped = RunBatchWith({"crlf", "s"}, tree_.Root(), {}, {"LANG=ja_JP.UTF-8"});
    EXPECT_THAT(LinesOf(skipped.out, "skipped"),
                ElementsAre("skipped\t" + At("s/\\x95\\\\.txt") + "\t" + At("s/\\x95\\\\.bak") +
                            " このファイルは既に存在します。"));
    const Outcome usage =
        RunBatchWith({"crlf", "--nope", "d"}, tree_.Root(), {}, {"LC_MESSAGES=ja_JP.UTF-8"});
    // Just the first line of the standard error is compared; whatever usage text follows is left
    // open.
    EXPECT_EQ(usage.err.substr(0, usage.err.find('\n')), "devezar-batch: 不明なオプション --nope");
    const Outcome help = RunBatchWith({"--help"}, tree_.Root(), {}, {"LANG=ja_JP.UTF-8"});
    // A search with rfind from position 0 can match at the start alone, so this asks whether the
    // help begins with these words.
    EXPECT_EQ(help.out.rfind("使い方: devezar-batch", 0), 0u);
}

// -q keeps what needs the user: failed and skipped files; it drops the rest and the total.
TEST_F(ReportRunTest, QuietKeepsFailedAndSkippedLinesOnly) {
    // One file for each outcome: a.txt is changed, b.txt is skipped because b.bak exists, c.txt
    // has its line ends already, and the link is ignored.
    tree_.Write("q/a.txt", "a\r");
    tree_.Write("q/b.txt", "b\r");
    tree_.Write("q/b.bak", "older");
    tree_.Write("q/c.txt", "c\r\n");
    std::filesystem::create_symlink(tree_.Root() / "q/a.txt", tree_.Root() / "q/link.txt");
    const Outcome run = RunBatchWith({"crlf", "-q", "q", "q/missing.txt"}, tree_.Root(), {}, {});
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, which also proves that no changed, unchanged, ignored or total
    // line slipped in. The failed line comes first although its path was given last.
    EXPECT_EQ(run.out, "failed\t" + At("q/missing.txt") + "\tfile not found\n" + "skipped\t" +
                           At("q/b.txt") + "\t" + At("q/b.bak") +
                           " the backup exists already; --overwrite-backup replaces it\n");
}

TEST_F(ReportRunTest, JsonGivesEveryFileAndTheTotal) {
    tree_.Write("j/a.txt", "a\r");
    tree_.Write("j/c.txt", "c\r\n");
    std::filesystem::create_symlink(tree_.Root() / "j/a.txt", tree_.Root() / "j/link.txt");
    const Outcome run = RunBatchWith({"crlf", "--json", "j"}, tree_.Root(), {}, {});
    EXPECT_EQ(run.status, 0);
    // The ignored line carries a reason and no count; the other two carry a count and no reason.
    // The total adds up over the outcomes: 3 files are 1 changed, 1 unchanged and 1 ignored. At's
    // result is pasted in unescaped, so the root's path must hold nothing that JSON would escape.
    EXPECT_EQ(
        run.out,
        "{\"status\":\"ignored\",\"path\":\"" + At("j/link.txt") +
            "\",\"detail\":\"a symbolic link in a walk is not followed\",\"reason\":\"link\"}\n"
            "{\"status\":\"changed\",\"path\":\"" +
            At("j/a.txt") +
            "\",\"detail\":\"1\",\"count\":1}\n"
            "{\"status\":\"unchanged\",\"path\":\"" +
            At("j/c.txt") +
            "\",\"detail\":\"0\",\"count\":0}\n"
            "{\"status\":\"total\",\"files\":3,\"changed\":1,\"unchanged\":1,\"created\":0,"
            "\"ignored\":1,\"skipped\":0,\"failed\":0,\"interrupted\":0}\n");
}

}  // namespace
