// SPDX-License-Identifier: MIT
// The batches at their limits, each printed as the ratio that its goal names, in one run: nothing
// here passes or fails. (The window's rows are in bench/ui, run under Xvfb.)
//
//   limits_bench [--dir DIR] [--rounds N]
//
//   numbering  header files of 2,000 blocks that all derive one name against 1,000 such blocks,
//              and against 2,000 blocks of distinct names
//   floor      header files of a log of 20,000 download screens against the plain floor of making
//              the same files (exclusive create, write, close, rename; one sync at the end)
//   wrd        the WRD fix of a 256 MiB line with one command against perl -pi doing the same
//              rewrite, both outputs checked byte for byte
//   memory     peak resident memory of a child process: the WRD fix of a 256 MiB line with one
//              command and of one without any "@", and the header files of a log whose block
//              holds a 256 MiB line
//
// Each round runs the sides of a ratio in turn; a ratio is the median of the rounds' ratios
// (N rounds, default 7), so that a slow moment of the machine lands on both sides. Files go to a
// fresh directory under DIR (default: the system's temporary directory), removed afterwards.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "bench/support/nifty_log.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/cp932.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::Median;
using bench::MedianRatio;
using bench::PeakMib;
using bench::WriteLong;

// One batch through the driver, as the main window starts it, with every file of the selection;
// the output directory (mode 3) is c:\<outDir>. Returns its wall time.
double RunBatch(const fs::path& drive, std::int16_t mode, std::u16string selection,
                const std::u16string& outDir = u"out") {
    platform::HostFileSystem files(std::map<char16_t, std::string>{{u'c', drive.string()}});
    core::RunState state;
    state.Mode = mode;
    core::NullUi ui;
    ui.state = &state;
    ui.outDirChoice = u"c:\\" + outDir;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, files, error};
    const auto start = Clock::now();
    core::FileOpen(ctx, selection);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Block(const std::string& nameLine) {
    const std::string crlf = "\r\n";
    return bench::Sj(u"補足説明：") + crlf + nameLine + crlf +
           bench::Sj(u"  縦スクロールのゲーム") + crlf + bench::Sj(u"－ダウンロード開始－") + crlf;
}

void Numbering(const fs::path& root, int rounds) {
    const auto makeLog = [&](const std::string& file, int blocks, bool sameName) {
        std::string log;
        for (int i = 0; i < blocks; ++i) {
            log += Block(sameName ? "  GAME.LZH" : "  GM" + std::to_string(i) + ".LZH");
        }
        bench::WriteBytes(root / file, log);
    };
    makeLog("same1000.log", 1000, true);
    makeLog("same2000.log", 2000, true);
    makeLog("distinct2000.log", 2000, false);
    std::vector<double> same1000, same2000, distinct2000;
    for (int r = 0; r < rounds; ++r) {
        // A directory of its own for every run: an emptied one makes the file system hunt for
        // freed entries, and that would be timed instead.
        const auto run = [&](const char* log, const std::string& out) {
            fs::create_directories(root / out);
            const double t =
                RunBatch(root, 3, u"c:\\" + std::u16string(log, log + std::strlen(log)),
                         std::u16string(out.begin(), out.end()));
            fs::remove_all(root / out);
            return t;
        };
        same1000.push_back(run("same1000.log", "a" + std::to_string(r)));
        same2000.push_back(run("same2000.log", "b" + std::to_string(r)));
        distinct2000.push_back(run("distinct2000.log", "c" + std::to_string(r)));
    }
    std::printf("numbering: 1,000 blocks of one name %.3f s, 2,000 %.3f s, 2,000 distinct %.3f s\n",
                Median(same1000), Median(same2000), Median(distinct2000));
    std::printf("  2,000 of one name / 1,000 of one name      %5.2f x   (goal <= 2.1)\n",
                MedianRatio(same2000, same1000));
    std::printf("  2,000 of one name / 2,000 distinct names   %5.2f x   (goal <= 1.3)\n",
                MedianRatio(same2000, distinct2000));
}

// The plain floor of making the files that the extraction made in `made`: in a new directory,
// for each file in the order of their numbers of creation, an exclusive create of a temporary
// file, one write of the same bytes, close, rename to the same name; one sync at the end.
double PlainFloor(const fs::path& made, const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(made)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    fs::create_directories(dir);
    const std::string temp = (dir / "wp_hed.tmp").string();
    const auto start = Clock::now();
    for (const auto& [name, bytes] : files) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::perror("plain floor");
        ::close(fd);
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, (dir / name).c_str(), RENAME_NOREPLACE) !=
            0)
            std::perror("plain floor rename");
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ::syncfs(dfd);
    ::close(dfd);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Floor(const fs::path& root, int rounds) {
    const long blocks = 20000;
    const std::string log = bench::GenerateLog(blocks, true);
    bench::WriteBytes(root / "nifty.log", log);
    std::vector<double> program, floor;
    std::size_t made = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::string out = "h" + std::to_string(r);
        fs::create_directories(root / out);
        program.push_back(
            RunBatch(root, 3, u"c:\\nifty.log", std::u16string(out.begin(), out.end())));
        made = static_cast<std::size_t>(std::distance(fs::directory_iterator(root / out), {}));
        floor.push_back(PlainFloor(root / out, root / ("p" + std::to_string(r))));
        fs::remove_all(root / out);
        fs::remove_all(root / ("p" + std::to_string(r)));
    }
    const double p = Median(program), f = Median(floor);
    const double ratio = MedianRatio(program, floor);
    std::printf("floor: a log of %.1f MB, %ld blocks, %zu files made\n",
                static_cast<double>(log.size()) / 1e6, blocks, made);
    std::printf(
        "  header files %.3f s (%.1f us per block), plain floor %.3f s (%.1f us per block)\n", p,
        p / blocks * 1e6, f, f / blocks * 1e6);
    std::printf("  header files / plain floor                  %5.2f x   (goal <= 1.3)\n", ratio);
}

// The WRD fix of one 256 MiB line with one command against perl -pi doing the same rewrite; both
// outputs are checked against the line with that command rewritten.
void WrdLine(const fs::path& root, int rounds) {
    const std::uint64_t size = std::uint64_t{256} << 20;
    const fs::path dir = root / "wrd";
    fs::create_directories(dir);
    WriteLong(dir / "line.orig", "@LOCATE(12,34)", size - 14, "text of a WRD file ", "\r\n");
    WriteLong(dir / "line.expected", "@LOCATE(34;12)", size - 14, "text of a WRD file ", "\r\n");
    const fs::path file = dir / "line.wrd";
    const auto fresh = [&] {
        fs::remove(dir / "line.bak");
        fs::copy_file(dir / "line.orig", file, fs::copy_options::overwrite_existing);
    };
    const auto checked = [&](const char* who) {
        return [&, who] {
            if (!bench::SameBytes(file, dir / "line.expected"))
                std::printf("  %s: other bytes!\n", who);
        };
    };
    std::vector<bench::Contender> contenders = {
        {fresh, [&] { RunBatch(root, 1, u"c:\\wrd\\line.wrd"); }, checked("the WRD fix")}};
    const bool perl = bench::Installed("perl");
    if (perl) {
        contenders.push_back(
            {fresh,
             [&] {
                 bench::RunChild({"perl", "-pi", "-e",
                                  "s/\\@LOCATE\\(([^,)]*),([^)]*)\\)/\\@LOCATE($2;$1)/gi", file});
             },
             checked("perl -pi")});
    }
    const auto t = bench::AlternatingRounds(rounds, contenders);
    std::printf("wrd: the WRD fix of one 256 MiB line with one command, %d rounds\n", rounds);
    std::printf("  WRD fix                                     %6.3f s\n", bench::Median(t[0]));
    if (perl) {
        std::printf(
            "  perl -pi                                    %6.3f s  ratio %.2f (goal <= 1)\n",
            bench::Median(t[1]), bench::MedianRatio(t[0], t[1]));
    } else {
        std::printf("  perl                                        not installed\n");
    }
    fs::remove_all(dir);
}

void Memory(const fs::path& root) {
    const std::uint64_t size = std::uint64_t{256} << 20;
    const double idle = PeakMib([] {});
    std::printf("memory: peak resident memory of a child, less an idle child's %.0f MiB\n", idle);

    fs::create_directories(root / "mem");
    WriteLong(root / "mem" / "line.wrd", "@LOCATE(12,34)", size - 14, "text of a WRD file ",
              "\r\n");
    const double wrd = PeakMib([&] { RunBatch(root, 1, u"c:\\mem\\line.wrd"); }) - idle;
    fs::remove_all(root / "mem");
    std::printf(
        "  WRD fix, one 256 MiB line with one command  %6.0f MiB = %5.2f x 64 MiB"
        "                (goal <= 1)\n",
        wrd, wrd / 64);

    fs::create_directories(root / "mem");
    WriteLong(root / "mem" / "line.wrd", "", size, "text of a WRD file ", "\r\n");
    const double plain = PeakMib([&] { RunBatch(root, 1, u"c:\\mem\\line.wrd"); }) - idle;
    fs::remove_all(root / "mem");
    std::printf(
        "  WRD fix, one 256 MiB line without an \"@\"    %6.0f MiB = %5.2f x 64 MiB"
        "                (goal <= 1)\n",
        plain, plain / 64);

    fs::create_directories(root / "mem");
    fs::create_directories(root / "out");
    const std::string crlf = "\r\n";
    WriteLong(root / "mem" / "line.log", bench::Sj(u"補足説明：") + crlf, size,
              "description text of a download ",
              crlf + "  GAME.LZH" + crlf + bench::Sj(u"－ダウンロード開始－") + crlf);
    const double header = PeakMib([&] { RunBatch(root, 3, u"c:\\mem\\line.log"); }) - idle;
    fs::remove_all(root / "mem");
    fs::remove_all(root / "out");
    std::printf(
        "  header files, a block with a 256 MiB line   %6.0f MiB = %5.2f x 64 MiB"
        "                (goal <= 1)\n",
        header, header / 64);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path base = fs::temp_directory_path();
    int rounds = 7;
    std::vector<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            base = argv[++i];
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            parts.push_back(arg);
        }
    }
    if (parts.empty()) parts = {"numbering", "floor", "wrd", "memory"};
    const fs::path root = base / ("devezar-limits-" + std::to_string(getpid()));
    fs::create_directories(root);
    for (const std::string& part : parts) {
        if (part == "numbering") Numbering(root, rounds);
        if (part == "floor") Floor(root, rounds);
        if (part == "wrd") WrdLine(root, rounds);
        if (part == "memory") Memory(root);
    }
    fs::remove_all(root);
    return 0;
}
