// SPDX-License-Identifier: MIT
// The bash completion of devezar-batch: the mode first, then the options, a directory after -o.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_command.h"

namespace {

// What the completion offers for `line` (words separated by blanks; the last one is completed),
// in `cwd`, sorted, one per line.
std::string Completed(const std::string& line, const std::filesystem::path& cwd) {
    const std::filesystem::path script = cwd / "complete.sh";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fprintf(f,
                     "cd '%s' || exit 1\nsource '%s'\nCOMP_WORDS=(%s)\n"
                     "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_devezar_batch\n"
                     "printf '%%s\\n' \"${COMPREPLY[@]}\" | grep -v complete.sh | sort\n",
                     cwd.c_str(), DEVEZAR_BASH_COMPLETION, line.c_str());
        std::fclose(f);
    }
    std::FILE* pipe =
        ::popen(("bash --norc --noprofile '" + script.string() + "' 2>&1").c_str(), "r");
    std::string out;
    char block[256];
    while (const std::size_t got = std::fread(block, 1, sizeof block, pipe)) out.append(block, got);
    ::pclose(pipe);
    std::filesystem::remove(script);
    return out;
}

TEST(BashCompletion, OffersTheModeThenOptionsAndDirectories) {
    if (::access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
    cli_testing::TempTree tree;
    tree.Write("logs/a.log", "");
    tree.Write("out/keep", "");
    tree.Write("file.txt", "");
    const struct {
        const char* line;
        const char* offered;
    } cases[] = {
        {"devezar-batch ''", "crlf\nheaders\nwrd\n"},
        {"devezar-batch c", "crlf\n"},
        {"devezar-batch crlf --ov", "--overwrite\n--overwrite-backup\n"},
        {"devezar-batch crlf -r --ke", "--keep-date\n"},
        {"devezar-batch headers -o ''", "logs\nout\n"},
        {"devezar-batch crlf fi", "file.txt\n"},
        {"devezar-batch crlf --pattern ''", "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Completed(c.line, tree.Root()), c.offered) << c.line;
}

}  // namespace
