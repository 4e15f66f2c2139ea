// SPDX-License-Identifier: MIT
// Figures for the batch driver: what the lookup of each selected name costs next to the work on
// the file, and a batch of named files next to the same files found by a pattern (searched once,
// not looked up again).
//
//   batch_driver_bench [number of files, default 200] [rounds, default 3]
//
// The files are small, so the conversion's cost is mostly the flushing of the rewritten file and
// its backup to stable storage, which varies from run to run; the three batches take turns in
// each round, and each figure is the median of the rounds. Everything happens in a fresh directory
// under the system's temporary directory, mapped as drive c:, which is removed at the end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Name(int i) {
    return "f" + std::to_string(i) + ".txt";
}

void WriteFiles(const fs::path& dir, int count) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        std::ofstream out(dir / Name(i), std::ios::binary);
        out << "first line\nsecond line\nthird line\n";
        if (!out) throw std::runtime_error("cannot write " + (dir / Name(i)).string());
    }
}

struct Run {
    double seconds;
    int count;
};

Run Batch(platform::FileSystem& fs, std::int16_t mode, std::u16string selection) {
    core::RunState state;
    core::NullUi ui;
    ui.state = &state;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, fs, error};
    state.Mode = mode;
    const auto start = Clock::now();
    core::FileOpen(ctx, selection);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (error.IsPending()) throw std::runtime_error("the batch left a failure pending");
    return {seconds, state.FileCount};
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (count <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: batch_driver_bench [files > 0] [rounds > 0]\n");
        return 2;
    }
    const fs::path root =
        fs::temp_directory_path() / ("batch_driver_bench." + std::to_string(::getpid()));
    try {
        platform::HostFileSystem fs(std::map<char16_t, std::string>{{u'c', root.string()}});

        std::u16string selected = u"c:\\work";
        std::u16string missing = u"c:\\work";
        for (int i = 0; i < count; ++i) {
            selected += u'\0' + Ascii(Name(i));
            missing += u'\0' + Ascii("x" + Name(i));
        }

        // Fresh files for each conversion, so that no backup is in the way.
        Run byName{0, 0}, byPattern{0, 0}, lookupsOnly{0, 0};
        const auto fresh = [&] { WriteFiles(root / "work", count); };
        const auto times = bench::AlternatingRounds(
            rounds, {{fresh, [&] { byName = Batch(fs, 2, selected); }},
                     {fresh, [&] { byPattern = Batch(fs, 2, u"c:\\work\\*.txt"); }},
                     {{}, [&] { lookupsOnly = Batch(fs, 2, missing); }}});
        byName.seconds = bench::Median(times[0]);
        byPattern.seconds = bench::Median(times[1]);
        lookupsOnly.seconds = bench::Median(times[2]);

        std::printf("files                          %d (medians of %d rounds in turn)\n", count,
                    rounds);
        std::printf("selected by name    %8.3f s  %7.1f us/file  (%d converted)\n", byName.seconds,
                    1e6 * byName.seconds / count, byName.count);
        std::printf("selected by pattern %8.3f s  %7.1f us/file  (%d converted)\n",
                    byPattern.seconds, 1e6 * byPattern.seconds / count, byPattern.count);
        std::printf("names not found     %8.3f s  %7.1f us/name  (lookups and messages only)\n",
                    lookupsOnly.seconds, 1e6 * lookupsOnly.seconds / count);
        std::printf("by name / by pattern           %.2f\n",
                    bench::MedianRatio(times[0], times[1]));
        std::printf("lookup share of a named file   %.1f %%\n",
                    100.0 * lookupsOnly.seconds / byName.seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "batch_driver_bench: %s\n", e.what());
        fs::remove_all(root);
        return 1;
    }
    fs::remove_all(root);
    return 0;
}
