// SPDX-License-Identifier: MIT
// Batches of the headless runner under the limits a user's shell can set: a file-size limit
// (ulimit -f) and an address-space limit (ulimit -v). Neither may end the program in the middle of
// a file: the file is as it was, a backup that was made stays, the batch goes on with the next
// file, and the report says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

struct Ended {
    bool exited = false;
    int status = -1;
    std::string out, err;
};

// Runs the batch runner with one resource limit; the file-size signal has its default action in
// the child, so that only the runner itself can keep it from ending the process.
Ended RunLimited(const std::vector<std::string>& args, int resource, rlim_t limit) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        (void)::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit lim = {limit, limit};
        if (::setrlimit(resource, &lim) != 0) _exit(126);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        std::vector<char*> argv;
        std::string runner = DEVEZAR_BATCH_RUNNER;
        argv.push_back(runner.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Ended ended;
    // The runner writes little, so reading one pipe to its end before the other cannot block it.
    ended.err = ReadAll(err[0]);
    ended.out = ReadAll(out[0]);
    ::close(out[0]);
    ::close(err[0]);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
    }
    ended.exited = WIFEXITED(raw);
    ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return ended;
}

class ProcessLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("devezar-limits-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "w");
        fs::create_directories(root_ / "out");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(ProcessLimits, AFileSizeLimitPutsTheFileBackAndSaysSo) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "ab\r";  // 60,000 bytes; converted 80,000
    WriteHostFile(root_ / "w" / "big.txt", bytes);
    WriteHostFile(root_ / "w" / "small.txt", "small\r");
    const Ended ended = RunLimited({root_.string(), "2", "0", "c:\\w", "big.txt", "small.txt"},
                                   RLIMIT_FSIZE, 64 * 1024);

    ASSERT_TRUE(ended.exited) << "ended by signal " << -ended.status;
    EXPECT_EQ(ended.status, 1) << ended.err;
    EXPECT_NE(ended.err.find("最後まで書き込めません"), std::string::npos) << ended.err;
    EXPECT_EQ(ReadHostFile(root_ / "w" / "big.txt"), bytes);
    EXPECT_EQ(ReadHostFile(root_ / "w" / "big.bak"), bytes);
    EXPECT_EQ(ReadHostFile(root_ / "w" / "small.txt"), "small\r\n");
    EXPECT_EQ(ended.out, "1\n");
}

// A line too long for the memory the process may have: the header scan (mode 3) streams a long
// line and never holds it, so it ends normally within the limit. (The WRD fix streams such a line
// too; long_line_memory_test holds it to a far smaller limit.)
TEST_F(ProcessLimits, RunningOutOfMemoryEndsOnlyThatFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    constexpr std::uintmax_t kHuge = std::uintmax_t{768} << 20;
    for (const std::string mode : {"3"}) {
        SCOPED_TRACE("mode " + mode);
        const fs::path huge = root_ / "w" / "huge.wrd";
        WriteHostFile(huge, "@LOCATE(1,2)");
        fs::resize_file(huge, kHuge);  // the rest is one line of zero bytes, without a block
        WriteHostFile(root_ / "w" / "next.wrd", "@LOCATE(1,2)\r");
        const Ended ended = RunLimited({root_.string(), mode, "0", "c:\\w", "huge.wrd", "next.wrd"},
                                       RLIMIT_AS, rlim_t{512} << 20);

        ASSERT_TRUE(ended.exited) << "ended by signal " << -ended.status;
        if (mode == "3") {
            EXPECT_EQ(ended.status, 0) << ended.err;
            EXPECT_EQ(ended.out, "0\n");
        } else {
            EXPECT_EQ(ended.status, 1) << ended.err;
            EXPECT_NE(ended.err.find("メモリが不足しています。"), std::string::npos) << ended.err;
        }
        EXPECT_EQ(fs::file_size(huge), kHuge);
        EXPECT_FALSE(fs::exists(root_ / "w" / "huge.bak"));
        if (mode == "1") {
            EXPECT_EQ(ReadHostFile(root_ / "w" / "next.wrd"), "@LOCATE(2;1)\r\n");
            EXPECT_EQ(ended.out, "1\n");
        }
        fs::remove(huge);
    }
#endif
}

}  // namespace
