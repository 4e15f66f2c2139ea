// SPDX-License-Identifier: MIT
#pragma once
// devezar-batch run as a program over a temporary tree, its output and exit status kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cli_testing {

struct Outcome {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// Runs devezar-batch with `args` in the working directory `cwd`, in the C locale (English), with
// an empty standard input.
Outcome RunBatch(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// The same with `input` on the standard input and the locale variables `locale` ("LANG=ja_JP",
// ...) in place of the test's own.
Outcome RunBatchWith(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::string& input, const std::vector<std::string>& locale);

// A fresh directory for one test, removed with everything in it when the object goes.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Writes a file under the root (making its directories); `name` may hold any bytes.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Every entry below the root (files with their bytes, directories, links) with its times.
    std::vector<std::string> Snapshot() const;

  private:
    std::filesystem::path root_;
};

// The output lines that begin with `status` followed by a tab.
std::vector<std::string> LinesOf(const std::string& out, const std::string& status);

// A test that runs the program in a tree of its own.
class TreeTest : public ::testing::Test {
  protected:
    Outcome Run(const std::vector<std::string>& args) { return RunBatch(args, tree_.Root()); }
    std::string At(const std::string& name) const { return (tree_.Root() / name).string(); }

    TempTree tree_;
};

}  // namespace cli_testing
