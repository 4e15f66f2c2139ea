// SPDX-License-Identifier: MIT
// The progress line: drawn only where it is wanted, at most ten times a second however often the
// run reports a file, and never wider than the terminal less one column.
#include "cli/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/terminal_width.h"

namespace {

// Returns the stream's whole content from its first byte, whatever position the writer left. A
// stream open for both writing and reading needs a flush or a reposition between the two, so this
// must come before the first read.
std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

// At 100 ms apart, draws fall at 0, 100, 200 and 300 ms; the upper bound of 5 leaves one to spare.
// Clearing after each Show also checks that taking the line away does not restart the interval: if
// it did, nearly every pass would draw again.
TEST(ProgressLine, RedrawsAtMostTenTimesASecond) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        cli::ProgressLine line(file, true);
        const auto start = std::chrono::steady_clock::now();
        std::size_t done = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(350)) {
            line.Show(done, 1000000, "a/file.txt");
            line.Clear();  // as before every line of the report
            ++done;
        }
        // Without far more calls than redraws, the bound below would prove nothing about the
        // limit.
        EXPECT_GT(done, 1000U);
        EXPECT_GE(line.Redraws(), 1U);
        EXPECT_LE(line.Redraws(), 5U) << "350 ms allow four redraws, the first one at once";
    }
    const std::string text = Written(file);
    // With 0 as its last argument, rfind matches at the very start or not at all, so this is a
    // prefix test.
    EXPECT_EQ(text.rfind("\r0/1000000   0% a/file.txt\033[K", 0), 0U) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K") << "the line is gone at the end";
    std::fclose(file);
}

TEST(ProgressLine, DrawsNothingWhereItIsNotWanted) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        cli::ProgressLine line(file, false);
        line.Show(1, 2, "x");
        // Longer than the 100 ms between redraws, so the second Show stays silent because of the
        // flag and not because it came too soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        line.Show(2, 2, "y");
    }
    EXPECT_EQ(Written(file), "");
    std::fclose(file);
}

}  // namespace

namespace {

// The gap takes three columns and the two ends share the rest, the tail getting the odd one. With
// 10 columns, 7 remain: 3 for the head, too few for an escape of 4, and 4 for the tail, which
// holds exactly one. A piece that does not fit is dropped whole, so a result may be narrower than
// allowed.
TEST(ProgressLineWidth, CutsTheMiddleOfThePathToTheColumnsLessOne) {
    const std::string kanji = "\xE8\xA1\xA8";  // 表, two columns
    const struct {
        const char* description;
        std::string shown;
        std::size_t columns;
        std::string fitted;
    } cases[] = {
        {"fits as it is", "abc", 3, "abc"},
        {"ASCII cut in the middle", "abcdefghij", 7, "ab...ij"},
        {"wide characters are never split", kanji + kanji + kanji + kanji, 7,
         kanji + "..." + kanji},
        {"an escape is one piece of 4 columns", "\\x95\\x95\\x95", 10, "...\\x95"},
        {"a doubled backslash stays whole", "a\\\\bcdefg", 6, "a...fg"},
        {"too narrow for more than the gap", "abcdef", 2, ".."},
    };
    for (const auto& c : cases) {
        const std::string fitted = cli::FitToColumns(c.shown, c.columns);
        EXPECT_EQ(fitted, c.fitted) << c.description;
        EXPECT_LE(cli::ColumnsOf(fitted), c.columns) << c.description;
    }
    // 2 + 1 + 1 columns from seven bytes: neither bytes nor characters are what is counted.
    EXPECT_EQ(cli::ColumnsOf(kanji + "\xEF\xBD\xB1" + "a"), 4u) << "half-width katakana is narrow";
}

// The path mixes UTF-8 kanji with the bytes 95 5C, which are not valid UTF-8, and a name of 90
// letters, so it has to be cut at all three widths.
TEST(ProgressLineWidth, NeverDrawsWiderThanTheTerminalLessOne) {
    for (const std::size_t columns : {std::size_t{12}, std::size_t{30}, std::size_t{80}}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            cli::ProgressLine line(file, true, [columns] { return columns; });
            line.Show(123, 4567,
                      "/archive/\xE8\xA1\xA8\xE8\xA1\xA8\x95\x5c/" + std::string(90, 'n') + ".txt");
        }
        const std::string text = Written(file);
        // Leaves out the leading CR and stops before the erase sequence, as neither takes a
        // column.
        const std::string drawn = text.substr(1, text.find("\033[K") - 1);
        EXPECT_LE(cli::ColumnsOf(drawn), columns - 1) << drawn;
        // The counter with its trailing blank is 14 columns wide. A 12-column terminal allows 11,
        // so there the counter itself is cut and the prefix must be missing. 123 of 4567 is 2.69
        // percent, shown rounded down.
        EXPECT_EQ(drawn.rfind("123/4567   2% ", 0), columns > 14 ? 0u : std::string::npos) << drawn;
        if (columns >= 30) {
            EXPECT_NE(drawn.find(".txt"), std::string::npos) << drawn;
        }
        std::fclose(file);
    }
}

// The width is the terminal's, asked again after SIGWINCH; without a terminal, COLUMNS or 80.
TEST(ProgressLineWidth, FollowsTheTerminalsSize) {
    // O_NOCTTY keeps the pair from becoming the test's controlling terminal. Resizing it therefore
    // sends this process no SIGWINCH, and the test decides when the signal comes by raising it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    winsize size{};
    size.ws_col = 50;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    cli::TerminalWidth width(terminal);
    EXPECT_EQ(width.Columns(), 50u);
    size.ws_col = 33;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(width.Columns(), 50u) << "asked again only after the signal";
    ::raise(SIGWINCH);
    // raise returns only after the handler has run, so the new width is due at this very call.
    EXPECT_EQ(width.Columns(), 33u);
    ::close(terminal);
    ::close(master);

    // A plain file has no window size, which leads to the fallbacks. A new TerminalWidth is made
    // after each change of the environment.
    std::FILE* file = std::tmpfile();
    ::setenv("COLUMNS", "44", 1);
    EXPECT_EQ(cli::TerminalWidth(::fileno(file)).Columns(), 44u);
    ::unsetenv("COLUMNS");
    EXPECT_EQ(cli::TerminalWidth(::fileno(file)).Columns(), 80u);
    std::fclose(file);
}

}  // namespace

namespace {

// devezar-batch with its standard error on a terminal 40 columns wide and its standard output in
// a file: what the terminal got.
std::string TerminalOfARun(const std::vector<std::string>& args, const std::string& cwd) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    // Copied, because ptsname may return a static buffer that a later call overwrites.
    const std::string terminalName = ::ptsname(master);
    std::vector<std::string> words = {DEVEZAR_BATCH};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, which must not change or go away before execv;
    // the null pointer ends the list as execv requires.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        // After setsid the child has no controlling terminal. The size is set before execv, so the
        // program finds 40 columns from its start.
        const int terminal = ::open(terminalName.c_str(), O_RDWR);
        winsize size{};
        size.ws_col = 40;
        ::ioctl(terminal, TIOCSWINSZ, &size);
        const int out = ::open((cwd + "/report").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit rather than exit: the child must not flush stdio buffers or run exit handlers
        // copied from the test process.
        if (terminal < 0 || out < 0 || ::chdir(cwd.c_str()) != 0) _exit(126);
        ::dup2(out, 1);
        ::dup2(terminal, 2);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    std::string seen;
    char block[4096];
    // Reads until the program is gone and only then waits for it: in the other order, a program
    // blocked on a full terminal buffer would never end. The parent never opens the terminal side
    // itself, so the child's exit closes it and ends the loop.
    for (;;) {
        const ssize_t got = ::read(master, block, sizeof block);
        if (got <= 0) break;  // EIO once the program has gone and closed the terminal
        seen.append(block, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    return seen;
}

TEST(ProgressLineOnATerminal, FitsAndIsGoneAtTheEndWhileTheReportGoesToAFile) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("devezar-progress-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "d");
    // Names of 74 characters cannot fit in 40 columns, and the lone CR gives each file something
    // to convert.
    for (int i = 0; i < 5; ++i) {
        std::FILE* f = std::fopen((root / "d" / (std::string(70, 'a' + i) + ".txt")).c_str(), "w");
        std::fputs("x\r", f);
        std::fclose(f);
    }
    const std::string seen = TerminalOfARun({"crlf", "-q", "--no-backup", "d"}, root.string());
    ASSERT_NE(seen.find("\r0/5   0% "), std::string::npos) << seen;
    // Each CR must be followed by an erase sequence, and what lies between is one drawing, at most
    // 40 - 1 columns wide. A clearing is the empty case, width 0. Going on from the erase sequence
    // moves past the CR just handled, so the loop advances.
    std::size_t from = 0;
    while ((from = seen.find('\r', from)) != std::string::npos) {
        const std::size_t end = seen.find("\033[K", from);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(cli::ColumnsOf(seen.substr(from + 1, end - from - 1)), 39u);
        from = end;
    }
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\033[K") << "nothing left on the screen";
    std::filesystem::remove_all(root);
}

}  // namespace
