// SPDX-License-Identifier: MIT
// Figures for the backed-up rewrite: the newline conversion against the plain cost of its two
// copies, a batch of many small files against the same cost per file, the WRD fix against the
// newline conversion, and the memory that one enormous line costs.
//
//   rewrite_bench [MiB of the timing files, default 32] [MiB of the single-line file, default 1024]
//                 [files of the batch, default 10000]
//
// Everything happens in a fresh directory under the system's temporary directory, which is
// removed at the end. The peak memory is measured in a child process that runs the conversion
// alone, so the parent's buffers do not count.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "core/batch_context.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr int kRounds = 3;
constexpr int kBatchRounds = 2;

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Writes `total` bytes that `next` produces, block by block.
void WriteGenerated(const fs::path& path, std::uint64_t total,
                    const std::function<void(std::string&)>& next) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + path.string());
    std::string block;
    std::uint64_t written = 0;
    while (written < total) {
        block.clear();
        while (block.size() < kBlock) next(block);
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - written));
        Check(::write(fd, block.data(), size) == static_cast<ssize_t>(size), "write");
        written += size;
    }
    // On disk before any timing starts, so that no run pays for the generator's writeback.
    Check(::fsync(fd) == 0, "fsync");
    Check(::close(fd) == 0, "close");
}

// Japanese-looking text: ASCII words and double-byte hiragana, lines of 20 to 120 bytes.
std::function<void(std::string&)> TextLines(const char* lineEnd, bool commands) {
    auto random = std::make_shared<std::mt19937>(932);
    auto lineNo = std::make_shared<std::uint64_t>(0);
    return [=](std::string& out) {
        const std::size_t length = 20 + (*random)() % 100;
        const std::size_t start = out.size();
        if (commands && (*lineNo)++ % 3 == 0) {
            out += "@LOCATE(" + std::to_string((*random)() % 80) + "," +
                   std::to_string((*random)() % 25) + ")";
        }
        while (out.size() - start < length) {
            if ((*random)() % 3 == 0) {
                out += "word ";
            } else {
                out += '\x82';
                out += static_cast<char>(0x9F + (*random)() % 80);
            }
        }
        out += lineEnd;
    };
}

void CopyPlain(const fs::path& from, const fs::path& to, int toFlags) {
    const int in = ::open(from.c_str(), O_RDONLY);
    Check(in >= 0, "open " + from.string());
    const int out = ::open(to.c_str(), O_WRONLY | toFlags, 0644);
    Check(out >= 0, "open " + to.string());
    std::vector<char> buffer(kBlock);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        Check(got >= 0, "read");
        if (got == 0) break;
        Check(::write(out, buffer.data(), static_cast<std::size_t>(got)) == got, "write");
    }
    Check(::fsync(out) == 0, "fsync");
    Check(::close(out) == 0 && ::close(in) == 0, "close");
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock and processor time (user and system) of one piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing Measure(const std::function<void()>& work) {
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpuStart};
}

// The medians of two contenders' rounds, and the medians of the rounds' ratios B / A.
struct Turns {
    Timing a, b;
    Timing ratio;
};

// Runs two contenders in turns, each on freshly prepared input after a sync, and reports the
// median of each: taking turns spreads the drift of the disk's writeback over both, and a median
// does not flatter a side that had one lucky run.
Turns MediansInTurns(int rounds, const std::function<void()>& prepareA,
                     const std::function<void()>& a, const std::function<void()>& prepareB,
                     const std::function<void()>& b) {
    std::vector<double> wallA, cpuA, wallB, cpuB;
    for (int round = 0; round < rounds; ++round) {
        prepareA();
        ::sync();
        const Timing ta = Measure(a);
        prepareB();
        ::sync();
        const Timing tb = Measure(b);
        wallA.push_back(ta.wall);
        cpuA.push_back(ta.cpu);
        wallB.push_back(tb.wall);
        cpuB.push_back(tb.cpu);
    }
    return {{bench::Median(wallA), bench::Median(cpuA)},
            {bench::Median(wallB), bench::Median(cpuB)},
            {bench::MedianRatio(wallB, wallA), bench::MedianRatio(cpuB, cpuA)}};
}

struct Batch {
    core::RunState state;
    core::NullUi ui;
    platform::HostFileSystem files;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, files, error};

    explicit Batch(const fs::path& dir) : files({{u'c', dir.string()}}) {}

    void Run(void (*operation)(core::BatchContext&, std::u16string&), const std::u16string& name) {
        std::u16string path = u"c:\\" + name;
        operation(ctx, path);
        if (error.IsPending()) throw std::runtime_error("the operation left an error pending");
    }
};

int ChildConvert(const fs::path& dir, const std::string& name) {
    Batch batch(dir);
    batch.Run(core::FileOpen2, std::u16string(name.begin(), name.end()));
    return 0;
}

// Runs the conversion of `name` in a child process and returns its peak resident size in KiB.
long PeakOfChildConversion(const fs::path& dir, const std::string& name) {
    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        ::execl("/proc/self/exe", "rewrite_bench", "--convert-child", dir.c_str(), name.c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    Check(::wait4(pid, &status, 0, &usage) == pid, "wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("child failed");
    return usage.ru_maxrss;
}

void Report(const char* what, const Timing& t, std::uint64_t bytes) {
    std::printf("  %-44s %7.3f s  %7.1f MiB/s  %7.3f s processor\n", what, t.wall,
                static_cast<double>(bytes) / (1 << 20) / t.wall, t.cpu);
}

int Main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    if (argc == 4 && std::string(argv[1]) == "--convert-child")
        return ChildConvert(argv[2], argv[3]);
    const std::uint64_t timingMiB = argc > 1 ? std::stoull(argv[1]) : 32;
    const std::uint64_t lineMiB = argc > 2 ? std::stoull(argv[2]) : 1024;
    const int files = argc > 3 ? std::stoi(argv[3]) : 10000;

    std::string pattern = (fs::temp_directory_path() / "rewrite_bench.XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    const fs::path dir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};

    // 1. The newline conversion of CR-only text against two plain copies with the same fsyncs.
    const std::uint64_t timingBytes = timingMiB << 20;
    const fs::path text = dir / "text.txt";
    const fs::path scratch = dir / "scratch.tmp";
    auto makeText = [&] { WriteGenerated(text, timingBytes, TextLines("\r", false)); };
    std::printf("newline conversion, %llu MiB, CR-only line ends (medians of %d)\n",
                static_cast<unsigned long long>(timingMiB), kRounds);
    const auto [plain, mode2, mode2Ratio] = MediansInTurns(
        kRounds, makeText,
        [&] {
            CopyPlain(text, scratch, O_CREAT | O_EXCL);
            CopyPlain(scratch, text, O_TRUNC);
            fs::remove(scratch);
        },
        makeText, [&] { Batch(dir).Run(core::FileOpen2, u"text.txt"); });
    Report("two plain copies with fsync", plain, 2 * timingBytes);
    Report("FileOpen2 (backup, rewrite, backup deleted)", mode2, 2 * timingBytes);
    std::printf("  ratio FileOpen2 / plain copies: %.2f wall (target <= 1.35), %.2f processor\n\n",
                mode2Ratio.wall, mode2Ratio.cpu);

    // 2. A batch of many small files through the driver, per file, against the same two plain
    //    copies of each file: what the batch adds is the lookups, the identity checks and the
    //    deleted backup.
    const fs::path many = dir / "many";
    const std::string small = "first line\rsecond line\rthird\r";
    auto makeMany = [&] {
        fs::remove_all(many);
        fs::create_directory(many);
        for (int i = 0; i < files; ++i) {
            const int fd = ::open((many / ("f" + std::to_string(i) + ".txt")).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0644);
            Check(fd >= 0 &&
                      ::write(fd, small.data(), small.size()) == static_cast<ssize_t>(small.size()),
                  "write");
            Check(::close(fd) == 0, "close");
        }
        ::sync();
    };
    std::printf("newline conversion, batch of %d files of %zu bytes (medians of %d)\n", files,
                small.size(), kBatchRounds);
    const auto [plainEach, batchEach, batchRatio] = MediansInTurns(
        kBatchRounds, makeMany,
        [&] {
            for (int i = 0; i < files; ++i) {
                const fs::path file = many / ("f" + std::to_string(i) + ".txt");
                CopyPlain(file, scratch, O_CREAT | O_EXCL);
                CopyPlain(scratch, file, O_TRUNC);
                fs::remove(scratch);
            }
        },
        makeMany,
        [&] {
            Batch batch(many);
            batch.state.Mode = 2;
            std::u16string selection = u"c:\\*.txt";
            core::FileOpen(batch.ctx, selection);
            if (batch.state.FileCount != files) throw std::runtime_error("not all converted");
        });
    std::printf("  two plain copies with fsync      %8.1f us per file\n",
                plainEach.wall / files * 1e6);
    std::printf("  FileOpen over *.txt              %8.1f us per file\n",
                batchEach.wall / files * 1e6);
    std::printf("  ratio batch / plain copies: %.2f wall (target <= 1.25), %.2f processor\n\n",
                batchRatio.wall, batchRatio.cpu);

    // 3. The WRD fix against the newline conversion of the same file, each on a fresh copy of it
    //    (the fix changes the commands it rewrites).
    const fs::path wrd = dir / "song.wrd";
    auto makeWrd = [&] { WriteGenerated(wrd, timingBytes, TextLines("\r\n", true)); };
    std::printf("WRD fix, %llu MiB, short lines, a command on every third line (medians of %d)\n",
                static_cast<unsigned long long>(timingMiB), kRounds);
    const auto [mode1, mode2Wrd, wrdRatio] = MediansInTurns(
        kRounds, makeWrd, [&] { Batch(dir).Run(core::FileOpen1, u"song.wrd"); }, makeWrd,
        [&] { Batch(dir).Run(core::FileOpen2, u"song.wrd"); });
    Report("FileOpen1", mode1, 2 * timingBytes);
    Report("FileOpen2 on the same bytes", mode2Wrd, 2 * timingBytes);
    std::printf("  ratio FileOpen1 / FileOpen2: %.2f wall (target <= 2), %.2f processor\n\n",
                wrdRatio.wall, wrdRatio.cpu);

    // 4. Peak memory of the conversion of one enormous line (LF-only line ends are text).
    const fs::path empty = dir / "empty.txt";
    WriteGenerated(empty, 0, TextLines("\n", false));
    const fs::path single = dir / "single.txt";
    WriteGenerated(single, lineMiB << 20, TextLines("\n", false));
    std::printf("peak memory of FileOpen2 in a child process\n");
    const long base = PeakOfChildConversion(dir, "empty.txt");
    const long peak = PeakOfChildConversion(dir, "single.txt");
    // One line: the conversion adds one CR LF at its end.
    if (fs::file_size(single) != (lineMiB << 20) + 2) throw std::runtime_error("not converted");
    std::printf("  empty file:                 %8.1f MiB\n", static_cast<double>(base) / 1024);
    std::printf("  %5llu MiB as a single line: %8.1f MiB (target <= 64)\n",
                static_cast<unsigned long long>(lineMiB), static_cast<double>(peak) / 1024);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rewrite_bench: %s\n", e.what());
        return 1;
    }
}
