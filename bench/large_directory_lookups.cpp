// SPDX-License-Identifier: MIT
// How lookups of the host view scale with the size of a directory whose names differ in case from
// the lower-cased paths the core asks for. A batch over such a directory looks up every file once
// and makes and removes a backup beside it; the time per file must not grow with the directory.
//
// Prints the time per file for directories of several sizes and the ratio to the smallest one,
// medians of rounds that take the sizes in turn.
//
//   large_directory_lookups [rounds, default 5]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;

std::string NameOf(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "FILE%06d.TXT", i);
    return name;
}

std::u16string Lower(const std::string& name) {
    std::u16string text;
    for (char c : name) text += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
}

struct Figures {
    double lookupMicros;  // IsPlainFile of every file, lower-cased
    double batchMicros;   // lookup, backup lookup, backup made and deleted, per file
};

fs::path MakeDirectory(const fs::path& root, int count) {
    const fs::path dir = root / std::to_string(count);
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const int fd = ::open((dir / NameOf(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, "x\r\n", 3) != 3) std::abort();
        ::close(fd);
    }
    return dir;
}

// One round over a directory of `count` files.
Figures Measure(const fs::path& dir, int count, int batchFiles) {
    platform::HostFileSystem view(std::map<char16_t, std::string>{{u'c', dir.string()}});

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (!view.IsPlainFile(u"c:\\" + Lower(NameOf(i)))) std::abort();
    }
    const double lookup =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;

    start = Clock::now();
    for (int i = 0; i < batchFiles; ++i) {
        const std::u16string path = u"c:\\" + Lower(NameOf(i * (count / batchFiles)));
        const std::u16string backup = path.substr(0, path.size() - 3) + u"bak";
        if (!view.IsPlainFile(path) || view.IsPlainFile(backup)) std::abort();
        // Creating and deleting the backup changes the directory between lookups; no fsync, so
        // that the figure shows the lookups and not the disk.
        view.CreateOrEmpty(backup).reset();
        if (!view.IsPlainFile(backup)) std::abort();
        view.DeleteFile(backup);
    }
    const double batch =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batchFiles;
    return {lookup, batch};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char pattern[] = "/tmp/devezar-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const fs::path root(pattern);
    const int sizes[] = {1000, 10000, 100000};
    constexpr std::size_t kSizes = std::size(sizes);
    const int batchFiles = 1000;
    fs::path dirs[kSizes];
    for (std::size_t s = 0; s < kSizes; ++s) dirs[s] = MakeDirectory(root, sizes[s]);
    // The sizes take turns in every round, so that a slow moment of the machine lands on all.
    std::vector<double> lookups[kSizes], batches[kSizes];
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t s = 0; s < kSizes; ++s) {
            const Figures f = Measure(dirs[s], sizes[s], batchFiles);
            lookups[s].push_back(f.lookupMicros);
            batches[s].push_back(f.batchMicros);
        }
    }
    std::printf(
        "medians of %d rounds in turn; ratios to the smallest directory (goal: 1, the time\n"
        "per file does not grow with the directory)\n",
        rounds);
    std::printf("%10s %16s %16s %12s %12s\n", "entries", "lookup us/file", "batch us/file",
                "lookup ratio", "batch ratio");
    for (std::size_t s = 0; s < kSizes; ++s) {
        std::printf("%10d %16.2f %16.2f %12.2f %12.2f\n", sizes[s], bench::Median(lookups[s]),
                    bench::Median(batches[s]), bench::MedianRatio(lookups[s], lookups[0]),
                    bench::MedianRatio(batches[s], batches[0]));
    }
    fs::remove_all(root);
    return 0;
}
