// SPDX-License-Identifier: MIT
// The memory of devezar-batch: what each file of a large tree costs it, and what one enormous line
// costs each mode. Peak resident memory as the kernel accounts it for the child process; nothing
// here passes or fails.
//
//   batch_memory_bench DEVEZAR_BATCH [DIR] [--sizes 10000,100000] [--line-mib 1024] [files|line]
//
//   files  trees of small files, 100 to a folder, made afresh under DIR (default: the temporary
//          directory) before every run: crlf -r with backups, with --no-backup and as a dry run,
//          wrd -r, headers -r -o OUT. The cost of a file is the growth of the peak from the
//          smallest tree to the largest, divided by the files between them (goal: at most 1 KiB).
//   line   one file that is a single line of N MiB (default 1,024, no line end inside it) through
//          every mode and every way in: crlf and wrd in place, headers, the newline conversion of
//          UTF-16 text, the filter (standard input to standard output) and -n IN OUT (goal: each
//          within 64 MiB). Each run's output is checked for its length.
//
// Where the disk is not what is measured, DIR on a tmpfs (/dev/shm) makes the trees quickly.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "bench/support/nifty_log.h"

namespace {

namespace fs = std::filesystem;
using bench::Check;
using bench::ParseSizes;
using bench::WriteLong;

constexpr int kFilesPerFolder = 100;
constexpr double kFileGoalKib = 1;
constexpr double kLineGoalMib = 64;

struct Options {
    std::string batch;
    fs::path root;
    std::vector<int> sizes = {10000, 100000};
    std::uint64_t lineMib = 1024;
};

// A child's peak resident memory in KiB, its standard input and output on the files given (an
// empty name: /dev/null). Ends the benchmark when the program fails, so that no failed run is
// printed as a figure.
long PeakKib(const std::vector<std::string>& argv, const std::string& in = {},
             const std::string& out = {}) {
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        const int input = ::open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
        const int output = out.empty() ? ::open("/dev/null", O_WRONLY)
                                       : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0) _exit(126);
        ::execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& w : argv) line += " " + w;
        std::fprintf(stderr, "failed (status %d):%s\n", status, line.c_str());
        std::exit(1);
    }
    return usage.ru_maxrss;
}

// ---- files --------------------------------------------------------------------------------------

std::string CrText(int n) {
    std::string text;
    for (int line = 0; line < 8; ++line) {
        text += "line " + std::to_string(line) + " of file " + std::to_string(n) +
                " \x93\xfa\x96\x7b\x8c\xea \xb6\xc5\r";
    }
    return text;
}

std::string WrdText(int n) {
    std::string text;
    for (int line = 0; line < 8; ++line)
        text += "@LOCATE(" + std::to_string(line) + "," + std::to_string(n % 80) + ")text\r\n";
    return text;
}

// One download screen that makes one header file, of a name no other log of the tree gives.
std::string LogText(int n) {
    const std::string crlf = "\r\n";
    return bench::Sj(u"補足説明：") + crlf + "  GM" + std::to_string(n) + ".LZH" + crlf +
           bench::Sj(u"  縦スクロールのゲーム") + crlf + bench::Sj(u"－ダウンロード開始－") + crlf;
}

void MakeTree(const fs::path& tree, int files, const std::string& extension,
              const std::function<std::string(int)>& text) {
    fs::remove_all(tree);
    for (int n = 0; n < files; ++n) {
        const fs::path folder = tree / ("folder" + std::to_string(n / kFilesPerFolder));
        if (n % kFilesPerFolder == 0) fs::create_directories(folder);
        bench::WriteBytes(folder / ("file" + std::to_string(n) + extension), text(n));
    }
}

struct FileCase {
    const char* what;
    std::vector<std::string> words;  // between the program and the tree
    const char* extension;
    std::string (*text)(int);
};

void Files(const Options& o) {
    const fs::path tree = o.root / "tree";
    const fs::path out = o.root / "out";
    const FileCase cases[] = {
        {"crlf -r", {"crlf", "-r"}, ".txt", CrText},
        {"crlf -r --no-backup", {"crlf", "-r", "--no-backup"}, ".txt", CrText},
        {"crlf -r --dry-run", {"crlf", "-r", "--dry-run"}, ".txt", CrText},
        {"wrd -r", {"wrd", "-r"}, ".wrd", WrdText},
        {"headers -r -o OUT", {"headers", "-r", "-o", out.string()}, ".log", LogText},
    };
    std::printf("files: peak resident memory of devezar-batch over trees of small files, in %s\n",
                o.root.c_str());
    std::printf("%-22s", "");
    for (const int files : o.sizes) std::printf(" %8d files", files);
    std::printf(" %14s\n", "per file");
    for (const FileCase& c : cases) {
        std::vector<long> peaks;
        for (const int files : o.sizes) {
            MakeTree(tree, files, c.extension, c.text);
            fs::remove_all(out);
            fs::create_directories(out);
            std::vector<std::string> argv = {o.batch};
            argv.insert(argv.end(), c.words.begin(), c.words.end());
            argv.push_back(tree.string());
            peaks.push_back(PeakKib(argv));
        }
        std::printf("%-22s", c.what);
        for (const long kib : peaks) std::printf(" %10.1f MiB", static_cast<double>(kib) / 1024);
        if (peaks.size() >= 2) {
            const double perFile = static_cast<double>(peaks.back() - peaks.front()) /
                                   (o.sizes.back() - o.sizes.front());
            std::printf(" %9.3f KiB = %5.2f x 1 KiB (goal <= 1)", perFile, perFile / kFileGoalKib);
        }
        std::printf("\n");
    }
    fs::remove_all(tree);
    fs::remove_all(out);
}

// ---- line ---------------------------------------------------------------------------------------

void Expect(const fs::path& path, std::uint64_t size, const char* what) {
    std::error_code error;
    const std::uint64_t got = fs::file_size(path, error);
    if (error || got != size) {
        std::fprintf(stderr, "%s: %s holds %llu bytes, not %llu\n", what, path.c_str(),
                     static_cast<unsigned long long>(got), static_cast<unsigned long long>(size));
        std::exit(1);
    }
}

void PrintLine(const char* what, long kib) {
    const double mib = static_cast<double>(kib) / 1024;
    std::printf("  %-44s %7.1f MiB = %5.2f x 64 MiB (goal <= 1)\n", what, mib, mib / kLineGoalMib);
}

void Line(const Options& o) {
    const std::uint64_t size = o.lineMib << 20;
    const fs::path dir = o.root / "line";
    const fs::path out = o.root / "out";
    fs::create_directories(dir);
    fs::create_directories(out);
    const std::string b = o.batch;
    const std::string plain = "plain text of one long line ";
    const std::string wrd = "@LOCATE(12,34) text ";
    std::printf("line: peak resident memory of devezar-batch on one line of %llu MiB, in %s\n",
                static_cast<unsigned long long>(o.lineMib), o.root.c_str());

    const fs::path txt = dir / "line.txt";
    WriteLong(txt, "", size, plain, "");
    PrintLine("crlf, in place", PeakKib({b, "crlf", "--no-backup", txt}));
    Expect(txt, size + 2, "crlf");

    WriteLong(txt, "", size, plain, "");
    PrintLine("crlf -, standard input to output", PeakKib({b, "crlf", "-"}, txt, dir / "out.txt"));
    Expect(dir / "out.txt", size + 2, "crlf -");
    fs::remove(dir / "out.txt");
    PrintLine("crlf -n IN OUT", PeakKib({b, "crlf", "-n", txt, dir / "out.txt"}));
    Expect(dir / "out.txt", size + 2, "crlf -n");
    fs::remove(dir / "out.txt");

    // Every command's two values swap places and keep its length; the line gets its CR LF.
    const fs::path wrdFile = dir / "line.wrd";
    WriteLong(wrdFile, "", size, wrd, "");
    PrintLine("wrd, in place, a command every 20 bytes",
              PeakKib({b, "wrd", "--no-backup", wrdFile}));
    Expect(wrdFile, size + 2, "wrd");
    PrintLine("wrd -, standard input to output",
              PeakKib({b, "wrd", "-"}, wrdFile, dir / "out.wrd"));
    Expect(dir / "out.wrd", size + 2, "wrd -");
    fs::remove(dir / "out.wrd");
    PrintLine("wrd -n IN OUT", PeakKib({b, "wrd", "-n", wrdFile, dir / "out.wrd"}));
    Expect(dir / "out.wrd", size + 2, "wrd -n");
    fs::remove(dir / "out.wrd");
    fs::remove(wrdFile);

    // UTF-16 little endian with its mark: one line of `size` bytes of two-byte characters.
    const std::string wide = {'p', 0, 'l', 0, 'a', 0, 'i', 0, 'n', 0, ' ', 0};
    WriteLong(txt, "\xFF\xFE", size, wide, "");
    PrintLine("crlf, UTF-16, in place", PeakKib({b, "crlf", "--no-backup", txt}));
    Expect(txt, size + 2 + 4, "crlf UTF-16");
    fs::remove(txt);

    const std::string crlf = "\r\n";
    const fs::path log = dir / "line.log";
    WriteLong(log, bench::Sj(u"補足説明：") + crlf, size, plain,
              crlf + "  GAME.LZH" + crlf + bench::Sj(u"－ダウンロード開始－") + crlf);
    PrintLine("headers -o OUT, a block with the line", PeakKib({b, "headers", "-o", out, log}));
    fs::remove_all(out);
    fs::create_directories(out);
    PrintLine("headers - -o OUT, the log on standard input",
              PeakKib({b, "headers", "-o", out, "-"}, log));
    fs::remove_all(dir);
    fs::remove_all(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DEVEZAR_BATCH [DIR] [--sizes 10000,100000] [--line-mib N] "
                     "[files|line]\n",
                     argv[0]);
        return 2;
    }
    Options o;
    o.batch = fs::absolute(argv[1]).string();
    fs::path base = fs::temp_directory_path();
    std::vector<std::string> parts;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc) {
            o.sizes = ParseSizes(argv[++i]);
        } else if (arg == "--line-mib" && i + 1 < argc) {
            o.lineMib = std::max(1ULL, std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "files" || arg == "line") {
            parts.push_back(arg);
        } else {
            base = arg;
        }
    }
    if (parts.empty()) parts = {"files", "line"};
    std::sort(o.sizes.begin(), o.sizes.end());
    o.root = base / ("devezar-memory-bench-" + std::to_string(getpid()));
    fs::create_directories(o.root);
    for (const std::string& part : parts) {
        if (part == "files") Files(o);
        if (part == "line") Line(o);
    }
    fs::remove_all(o.root);
    return 0;
}
