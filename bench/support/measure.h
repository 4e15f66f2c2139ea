// SPDX-License-Identifier: MIT
#pragma once
// What every benchmark program measures with: wall time of a piece of work, rounds that take
// their contenders in turn and report medians, programs run as children with their peak memory,
// and the file helpers their set-up needs. A benchmark reports medians of alternating rounds,
// never the best run: the best of a few runs flatters whichever side had the luckier moment.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

double Seconds(std::chrono::steady_clock::time_point since);

double Median(std::vector<double> values);

// The median of the ratios a[i] / b[i]: the two runs of one round share the machine's state.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b);

// One side of a comparison: `prepare` runs untimed before each timed `run`, and `check` untimed
// after the run of the first round (that its output is what it should be).
struct Contender {
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void()> check = {};
};

// Times the contenders in turn, A B C A B C ..., for `rounds` rounds; each timed run starts after
// a sync, so that no side pays for the writes another left behind. Returns each contender's
// times, in the order given.
std::vector<std::vector<double>> AlternatingRounds(int rounds,
                                                   const std::vector<Contender>& contenders);

struct ChildRun {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;  // the exit status, -1 for a signal or a program that could not start
};

// Runs a program with its standard output (and with `quiet` its standard error) on /dev/null.
ChildRun RunChild(const std::vector<std::string>& argv, bool quiet = false);

// Runs `work` in a child process; returns the child's peak resident memory in MiB.
double PeakMib(const std::function<void()>& work);

// Whether a program of that name can be run from the search path.
bool Installed(const std::string& program);

// Ends the benchmark with `what` and the system's error when `ok` is false.
void Check(bool ok, const std::string& what);

std::string ReadBytes(const std::filesystem::path& path);
// Whether two files hold the same bytes, read a block at a time.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// Writes `head`, then `text` repeated up to `size` bytes, then `tail`, in blocks of about 1 MiB:
// a file of one enormous line without holding it in memory.
void WriteLong(const std::filesystem::path& path, const std::string& head, std::uint64_t size,
               const std::string& text, const std::string& tail);

// "1000,10000" as the numbers it lists.
std::vector<int> ParseSizes(const std::string& list);

}  // namespace bench
