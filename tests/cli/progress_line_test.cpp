// SPDX-License-Identifier: MIT
// The progress line: drawn only where it is wanted, and at most ten times a second however often
// the run reports a file.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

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
        EXPECT_GT(done, 1000U);
        EXPECT_GE(line.Redraws(), 1U);
        EXPECT_LE(line.Redraws(), 5U) << "350 ms allow four redraws, the first one at once";
    }
    const std::string text = Written(file);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        line.Show(2, 2, "y");
    }
    EXPECT_EQ(Written(file), "");
    std::fclose(file);
}

}  // namespace
