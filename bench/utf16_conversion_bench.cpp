// SPDX-License-Identifier: MIT
// Figures for the newline conversion of UTF-16 text: a UTF-16 file with a byte-order mark against
// a code page 932 file of the same size, both with CR-only line ends, so that every line of either
// is rewritten. The two take turns on fresh copies, each after a sync, and the medians are printed.
//
//   utf16_conversion_bench [MiB, default 256] [rounds, default 3] [directory, default the
//   system's temporary directory]
//
// The files live in a fresh directory under the directory given, removed at the end. Each
// converted file's size is checked, so a conversion that took the file for the wrong text fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/support/measure.h"
#include "core/batch_context.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlock = std::size_t{1} << 20;

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// One generated file: its size and the number of its CR line ends.
struct Generated {
    std::uint64_t size = 0;
    std::uint64_t lineEnds = 0;
};

// Writes whole lines that `next` appends (it returns the line ends it added) until at least
// `total` bytes are written, and puts them on disk before any timing starts.
Generated WriteLines(const fs::path& path, std::uint64_t total, std::string_view head,
                     const std::function<std::uint64_t(std::string&)>& next) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + path.string());
    Generated made;
    std::string block(head);
    while (made.size < total) {
        while (block.size() < kBlock) made.lineEnds += next(block);
        Check(::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()),
              "write");
        made.size += block.size();
        block.clear();
    }
    Check(::fsync(fd) == 0, "fsync");
    Check(::close(fd) == 0, "close");
    return made;
}

// Japanese-looking UTF-16 text in little endian: ASCII words, hiragana and corner brackets (the
// closing one, U+300D, holds the byte 13), lines of 10 to 60 units.
std::function<std::uint64_t(std::string&)> Utf16Lines() {
    auto random = std::make_shared<std::mt19937>(1616);
    auto unit = [](std::string& out, char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    return [=](std::string& out) -> std::uint64_t {
        const std::size_t length = 10 + (*random)() % 50;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned r = (*random)() % 10;
            if (r == 0) {
                unit(out, u'\x300C');
            } else if (r == 1) {
                unit(out, u'\x300D');
            } else if (r < 4) {
                unit(out, static_cast<char16_t>(u'a' + (*random)() % 26));
            } else {
                unit(out, static_cast<char16_t>(0x3041 + (*random)() % 83));
            }
        }
        unit(out, u'\r');
        return 1;
    };
}

// The same kind of text in code page 932: ASCII and double-byte hiragana, lines of 20 to 120
// bytes.
std::function<std::uint64_t(std::string&)> Cp932Lines() {
    auto random = std::make_shared<std::mt19937>(932);
    return [=](std::string& out) -> std::uint64_t {
        const std::size_t length = 20 + (*random)() % 100;
        const std::size_t start = out.size();
        while (out.size() - start < length) {
            if ((*random)() % 3 == 0) {
                out += static_cast<char>('a' + (*random)() % 26);
            } else {
                out += '\x82';
                out += static_cast<char>(0x9F + (*random)() % 80);
            }
        }
        out += '\r';
        return 1;
    };
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// The times of each round of one contender; reported as their medians.
struct Rounds {
    std::vector<double> wall, cpu;
    Timing Medians() const { return {bench::Median(wall), bench::Median(cpu)}; }
};

void TimeRound(Rounds& rounds, const std::function<void()>& work) {
    ::sync();
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    work();
    rounds.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    rounds.cpu.push_back(CpuSeconds() - cpuStart);
}

// The newline conversion of c:\<name>, with the backup deleted afterwards as the unchecked box
// says; it must succeed and add `addedPerLineEnd` bytes after each CR.
void Convert(const fs::path& dir, const std::string& name, const Generated& made,
             std::uint64_t addedPerLineEnd) {
    core::RunState state;
    core::NullUi ui;
    platform::HostFileSystem files({{u'c', dir.string()}});
    platform::PendingError error;
    core::BatchContext ctx{state, ui, files, error};
    std::u16string path = u"c:\\" + std::u16string(name.begin(), name.end());
    core::FileOpen2(ctx, path);
    if (error.IsPending() || state.FileCount != 1) throw std::runtime_error(name + " failed");
    if (fs::file_size(dir / name) != made.size + addedPerLineEnd * made.lineEnds)
        throw std::runtime_error(name + " was not converted as its text requires");
}

void Report(const char* what, const Timing& t, std::uint64_t bytes) {
    std::printf("  %-34s %7.3f s  %7.1f MiB/s  %7.3f s processor\n", what, t.wall,
                static_cast<double>(bytes) / (1 << 20) / t.wall, t.cpu);
}

int Main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::stoull(argv[1]) : 256;
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
    const fs::path base = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path();

    std::string pattern = (base / "utf16_conversion_bench.XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    const fs::path dir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{dir};

    Rounds utf16Rounds;
    Rounds cp932Rounds;
    std::uint64_t utf16Size = 0;
    std::uint64_t cp932Size = 0;
    for (int round = 0; round < rounds; ++round) {
        const Generated wide = WriteLines(dir / "wide.txt", mib << 20, "\xFF\xFE", Utf16Lines());
        TimeRound(utf16Rounds, [&] { Convert(dir, "wide.txt", wide, 2); });
        utf16Size = wide.size;
        // The same number of bytes, so that both conversions read and write as much.
        const Generated narrow = WriteLines(dir / "narrow.txt", wide.size, "", Cp932Lines());
        TimeRound(cp932Rounds, [&] { Convert(dir, "narrow.txt", narrow, 1); });
        cp932Size = narrow.size;
    }
    const Timing utf16 = utf16Rounds.Medians();
    const Timing cp932 = cp932Rounds.Medians();
    std::printf("newline conversion, %llu MiB, CR-only line ends (medians of %d)\n",
                static_cast<unsigned long long>(mib), rounds);
    Report("UTF-16 little endian with its mark", utf16, 2 * utf16Size);
    Report("code page 932, the same size", cp932, 2 * cp932Size);
    std::printf("  ratio UTF-16 / code page 932: %.2f wall (target <= 1.5), %.2f processor\n",
                bench::MedianRatio(utf16Rounds.wall, cp932Rounds.wall),
                bench::MedianRatio(utf16Rounds.cpu, cp932Rounds.cpu));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "utf16_conversion_bench: %s\n", e.what());
        return 1;
    }
}
