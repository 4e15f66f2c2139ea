// SPDX-License-Identifier: MIT
// Times the header file extraction on a large generated log against the newline conversion of the
// same log, and prints the times and their ratios. The extraction makes one file per block
// (created, closed without a sync of its own, renamed; one sync of the directory's file system at
// the end of the log), so its time is split into what the files cost by themselves (through the
// view, and as the floor of host calls that any program making them as safely must make) and
// what the scan of the log costs. The goal is the extraction's ratio to the floor.
//
//   header_bench [blocks] [directory]
//
// The log holds `blocks` download screens (default 30000), each with a list, paging prompts, the
// description and the processing menu, with other screens (messages, menus) in between. The files
// go to a fresh directory under `directory` (default: the system's temporary directory), which is
// removed afterwards. Each figure is the median of three rounds that take the six runs in turn.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "bench/support/measure.h"
#include "bench/support/nifty_log.h"
#include "core/batch_context.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/cp932.h"
#include "platform/text_lines.h"

namespace {

namespace fs = std::filesystem;
using bench::GenerateLog;
using bench::Number;

std::u16string Text(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// What making `blocks` header files costs by itself: per block one lookup, the temporary file
// created, a typical block written and closed, and the rename; then the one sync.
void FilesAlone(platform::FileSystem& files, const std::u16string& dir, long blocks) {
    const std::string block(600, 'x');
    const std::u16string temp = dir + u"wp_hed.tmp";
    const auto sync = files.OpenDirectorySync(dir);
    for (long i = 0; i < blocks; ++i) {
        const std::u16string target = dir + Text("GM" + Number(i) + ".doc");
        (void)files.IsPlainFile(target);
        auto output = files.CreateOrEmpty(temp);
        platform::LineWriter writer(*output, std::size_t{16} << 10);
        writer.WriteLine(block);
        writer.FinishUnsynced();
        files.RenameFile(temp, target);
    }
    sync->Sync();
}

std::size_t MeanFileSize(const fs::path& dir) {
    std::uintmax_t bytes = 0, files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        bytes += entry.file_size();
        ++files;
    }
    return files == 0 ? 0 : static_cast<std::size_t>(bytes / files);
}

// The floor: what any program that makes the same files with the same safety must do, in host
// calls alone. Per block the temporary file is created exclusively relative to the held directory,
// written in one call, closed and renamed without replacing; then one sync of the file system.
// Checked, it also takes the made file's status and, before the rename, the status of its name:
// the extraction's own check that the name still leads to the file it wrote (another program may
// have put something else there), each at its cheapest.
void Floor(const fs::path& dir, long blocks, std::size_t blockSize, bool checked) {
    const int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string block(blockSize, 'x');
    bool ok = held >= 0;
    for (long i = 0; ok && i < blocks; ++i) {
        const int fd = ::openat(held, "wp_hed.tmp",
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        struct stat made {};
        struct stat now {};
        ok = fd >= 0 && (!checked || ::fstat(fd, &made) == 0) &&
             ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        ok = ok && (!checked || (::fstatat(held, "wp_hed.tmp", &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                                 now.st_ino == made.st_ino && now.st_dev == made.st_dev));
        const std::string target = "GM" + Number(i) + ".doc";
        ok = ok && ::renameat2(held, "wp_hed.tmp", held, target.c_str(), RENAME_NOREPLACE) == 0;
    }
    ok = ok && ::syncfs(held) == 0;
    if (held >= 0) ::close(held);
    if (!ok) std::perror("floor");
}

}  // namespace

int main(int argc, char** argv) {
    const long blocks = argc > 1 ? std::atol(argv[1]) : 30000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "header_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;

    const std::string log = GenerateLog(blocks, true);
    bench::WriteBytes(root / "nifty.log", log);
    bench::WriteBytes(root / "plain.log", GenerateLog(blocks, false));
    const long lines = static_cast<long>(std::count(log.begin(), log.end(), '\n'));

    platform::HostFileSystem files(std::map<char16_t, std::string>{{u'c', root.string()}});
    platform::PendingError error;
    core::RunState state;
    core::NullUi ui;
    ui.state = &state;
    core::BatchContext ctx{state, ui, files, error};

    // Each run gets a directory of its own (a directory emptied between runs would make the file
    // system hunt for recently freed inodes and time that instead).
    long created = 0;
    std::size_t blockBytes = 0;
    int headerRun = 0, aloneRun = 0, floorRun = 0, checkedRun = 0, rewriteRun = 0;
    const auto converted = [](int run) { return "convert" + Number(run) + ".log"; };
    const auto times = bench::AlternatingRounds(
        3, {{{},
             [&] {
                 const std::string out = "out" + Number(headerRun++);
                 fs::create_directory(root / out);
                 state = core::RunState{};
                 state.Mode = 3;
                 state.OutDir = u"c:\\" + Text(out) + u"\\";
                 std::u16string path = u"c:\\nifty.log";
                 core::FileOpen3(ctx, path);
                 created = state.FileCount;
             },
             // The floor writes as many bytes per file as the extraction's files hold.
             [&] { blockBytes = MeanFileSize(root / "out0"); }},
            {{},
             [&] {
                 state.OutDir = u"c:\\out0\\";
                 std::u16string path = u"c:\\plain.log";
                 core::FileOpen3(ctx, path);
             }},
            {{},
             [&] {
                 const std::string out = "alone" + Number(aloneRun++);
                 fs::create_directory(root / out);
                 FilesAlone(files, u"c:\\" + Text(out) + u"\\", blocks);
             }},
            {{},
             [&] {
                 const fs::path out = root / ("floor" + Number(floorRun++));
                 fs::create_directory(out);
                 Floor(out, blocks, blockBytes, false);
             }},
            {{},
             [&] {
                 const fs::path out = root / ("checked" + Number(checkedRun++));
                 fs::create_directory(out);
                 Floor(out, blocks, blockBytes, true);
             }},
            // The reference: the newline conversion of the same log (mode 2), its backup made and
            // deleted.
            {[&] { fs::copy_file(root / "nifty.log", root / converted(rewriteRun)); },
             [&] {
                 state = core::RunState{};
                 state.Mode = 2;
                 std::u16string path = u"c:\\" + Text(converted(rewriteRun++));
                 core::FileOpen2(ctx, path);
             }}});
    const double header = bench::Median(times[0]);
    const double scan = bench::Median(times[1]);
    const double alone = bench::Median(times[2]);
    const double floor = bench::Median(times[3]);
    const double checked = bench::Median(times[4]);
    const double rewrite = bench::Median(times[5]);

    std::printf("log: %.1f MB, %ld lines, %ld blocks; header files created: %ld%s\n",
                static_cast<double>(log.size()) / 1e6, lines, blocks, created,
                error.IsPending() ? " (a failure is pending)" : "");
    std::printf("header extraction (FileOpen3):        %8.3f s  %7.1f us per block\n", header,
                header / static_cast<double>(blocks) * 1e6);
    std::printf("the header files alone:               %8.3f s  %7.1f us per block\n", alone,
                alone / static_cast<double>(blocks) * 1e6);
    std::printf("the floor (host calls alone):         %8.3f s  %7.1f us per block\n", floor,
                floor / static_cast<double>(blocks) * 1e6);
    std::printf("the floor with the checks:            %8.3f s  %7.1f us per block\n", checked,
                checked / static_cast<double>(blocks) * 1e6);
    std::printf("the scan alone (no start lines):      %8.3f s\n", scan);
    std::printf("newline conversion (FileOpen2):       %8.3f s\n", rewrite);
    std::printf("ratio extraction / conversion:        %8.2f\n",
                bench::MedianRatio(times[0], times[5]));
    std::printf("ratio scan alone / conversion:        %8.2f\n",
                bench::MedianRatio(times[1], times[5]));
    std::printf("ratio extraction / files alone:       %8.2f\n",
                bench::MedianRatio(times[0], times[2]));
    std::printf("ratio extraction / floor:             %8.2f  (goal: at most 1.3)\n",
                bench::MedianRatio(times[0], times[3]));
    std::printf("ratio extraction / checked floor:     %8.2f  (the program's own cost)\n",
                bench::MedianRatio(times[0], times[4]));

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return error.IsPending() ? 1 : 0;
}
