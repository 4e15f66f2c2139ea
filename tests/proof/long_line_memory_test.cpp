// SPDX-License-Identifier: MIT
// The WRD fix of lines longer than the memory the process may have: the headless runner, limited
// to 64 MiB of address space in all (ulimit -v), rewrites them and writes exactly the bytes that
// the fix gives when the whole line is in memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

// The address sanitizer reserves more address space than the limit allows, so there the test
// only says that it was skipped.
#if !defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kAddressSpace = rlim_t{64} << 20;

// The runner's exit status under the limit, or -1 when a signal ended it.
int RunWithin(rlim_t limit, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const struct rlimit lim = {limit, limit};
        if (::setrlimit(RLIMIT_AS, &lim) != 0) _exit(126);
        std::vector<std::string> copies = args;
        std::string runner = DEVEZAR_BATCH_RUNNER;
        std::vector<char*> argv{runner.data()};
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `text` over and over, cut at `size` bytes.
std::string RepeatedTo(std::string_view text, std::size_t size) {
    std::string out;
    out.reserve(size);
    while (out.size() < size) out.append(text.substr(0, size - out.size()));
    return out;
}
#endif

// Each line is longer than the whole limit, and each holds a command whose first value is larger
// than the fix may hold: in the first that command has a second one inside it, the second line
// ends with one more command.
TEST(LongLineMemory, LinesLongerThanTheMemoryLimitAreFixedExactly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    const fs::path root =
        fs::temp_directory_path() / ("devezar-long-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "w");
    const std::string value = RepeatedTo("\x82\xa0v", 24 << 20);
    const std::string second = RepeatedTo("w", 12 << 20);
    const std::string filler = RepeatedTo("text of a WRD file ", 72 << 20);
    const std::string line1 = "@LOCATE(" + value + ",@LOCATE(1,2))" + filler;
    const std::string line2 = "@locate(" + second + ",5)" + filler + "@locate(3,4)";
    WriteHostFile(root / "w" / "long.wrd", line1 + "\r\n" + line2 + "\r\n");

    EXPECT_EQ(RunWithin(kAddressSpace, {root.string(), "1", "0", "c:\\w", "long.wrd"}), 0);

    const std::string fixed1 = "@LOCATE(@LOCATE(2;" + value + ";1))" + filler;
    const std::string fixed2 = "@locate(5;" + second + ")" + filler + "@locate(4;3)";
    EXPECT_TRUE(ReadHostFile(root / "w" / "long.wrd") == fixed1 + "\r\n" + fixed2 + "\r\n");
    EXPECT_FALSE(fs::exists(root / "w" / "long.bak"));
    fs::remove_all(root);
#endif
}

}  // namespace
