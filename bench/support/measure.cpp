// SPDX-License-Identifier: MIT
#include "bench/support/measure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bench {

// Takes timings on the steady clock, so a change of the system time does not distort them.
// AlternatingRounds fills one row of times per contender through Seconds, and such rows are what
// Median and MedianRatio reduce to a single figure. RunChild and PeakMib both fork and read the
// child's peak memory from wait4, and Installed is a RunChild of a shell. The reading and writing
// helpers end the process through Check when a stream has failed. The functions share no state of
// their own.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Sorts its own copy, so the caller's values keep their round order. An even count averages the
// middle two: of four values, those at indices 1 and 2.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Pairs by index and ignores the surplus of the longer list. With a = {2, 9} and b = {1, 3} the
// ratios are 2 and 3 and the result is 2.5, whereas dividing the medians would give 2.75.
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

std::vector<std::vector<double>> AlternatingRounds(int rounds,
                                                   const std::vector<Contender>& contenders) {
    std::vector<std::vector<double>> times(contenders.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            if (contenders[c].prepare) contenders[c].prepare();
            ::sync();
            const auto start = std::chrono::steady_clock::now();
            contenders[c].run();
            // Recorded before the check below, so checking costs no measured time. Index `round`
            // in every row belongs to the same round, which MedianRatio needs.
            times[c].push_back(Seconds(start));
            if (round == 0 && contenders[c].check) contenders[c].check();
        }
    }
    return times;
}

ChildRun RunChild(const std::vector<std::string>& argv, bool quiet) {
    // execvp wants writable pointers, so they point into this copy, which must not change
    // afterwards. The list needs at least the program's name.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            if (quiet) ::dup2(null, 2);
        }
        ::execvp(args[0], args.data());
        _exit(127);
    }
    int raw = 0;
    struct rusage usage {};
    while (::wait4(pid, &raw, 0, &usage) < 0) {
    }
    ChildRun run;
    run.seconds = Seconds(start);
    run.maxRssKb = usage.ru_maxrss;
    // 127 is what the child exits with when execvp fails, so a program that itself exits with 127
    // also reads as -1.
    run.status = WIFEXITED(raw) && WEXITSTATUS(raw) != 127 ? WEXITSTATUS(raw) : -1;
    return run;
}

double PeakMib(const std::function<void()>& work) {
    // Text still buffered here would be copied into the child and printed twice if `work` flushed
    // it.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool Installed(const std::string& program) {
    return RunChild({"sh", "-c", "command -v " + program}, true).status == 0;
}

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::perror(what.c_str());
    std::exit(1);
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Check(in.good(), "open " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (std::filesystem::file_size(a) != std::filesystem::file_size(b)) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(std::size_t{1} << 20), q(p.size());
    // The last, partial read fails but still has a count: for 1.5 MiB the second pass compares the
    // remaining 524288 bytes.
    while (x.read(p.data(), static_cast<std::streamsize>(p.size())) || x.gcount() > 0) {
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() ||
            std::memcmp(p.data(), q.data(), static_cast<std::size_t>(x.gcount())) != 0)
            return false;
    }
    return true;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(out.good(), "write " + path.string());
}

void WriteLong(const std::filesystem::path& path, const std::string& head, std::uint64_t size,
               const std::string& text, const std::string& tail) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    std::string block;
    while (block.size() + text.size() <= (std::size_t{1} << 20)) block += text;
    std::uint64_t written = 0;
    for (; written + block.size() <= size; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    // The remainder is shorter than a block and may cut `text` midway: with "abc" and a size of
    // 2000000, one block of 1048575 bytes is followed by 951425, ending in "ab".
    out.write(block.data(), static_cast<std::streamsize>(size - written));
    out << tail;
    Check(out.good(), "write " + path.string());
}

std::vector<int> ParseSizes(const std::string& list) {
    std::vector<int> sizes;
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t comma = list.find(',', from);
        // Without a further comma the length is huge and substr stops at the end of the list. A
        // trailing comma adds no entry.
        sizes.push_back(std::atoi(list.substr(from, comma - from).c_str()));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return sizes;
}

}  // namespace bench
