// SPDX-License-Identifier: MIT
// devezar-batch over whole trees of small files, against the plain tools and against what the same
// work costs done plainly, on disk and on tmpfs.
//
//   batch_tree_bench DEVEZAR_BATCH [DIR] [--sizes 1000,10000,100000] [--rounds N] [--dry-run-only]
//
// For each size, a tree of that many files of a few hundred bytes of code page 932 text with CR
// line ends only (no lone LF, so that mac2unix then unix2dos give the same bytes as the program),
// 100 to a folder, is made afresh under DIR (default: the temporary directory) before every timed
// run, and converted by five contenders in turn, each timed run starting after a sync:
//   batch        devezar-batch crlf -r, backups kept
//   no backup    devezar-batch crlf -r --no-backup
//   find|xargs   find | xargs mac2unix, then find | xargs unix2dos (no sync, no backup)
//   floor        this program's own plain loop: per file the calls the conversion's safety
//                takes (see PlainConvert), with no lookups by name and no progress, and a line
//                of report
//   checked      the same loop with the program's checks besides (lookups of the names, the
//                directory's times, the statuses that find another program's change), each made
//                at its cheapest: what is left above it is the program's own cost
// The first round checks every file's bytes after each contender. The medians of the rounds are
// printed with the ratios the goals name: the batch against find|xargs on disk, the batch against
// the floor on tmpfs (where no disk hides the program's own cost). The same runs again under
// /dev/shm when that is a tmpfs. Then the dry run over the largest tree against
// `find DIR -type f | xargs cat > /dev/null`, both with a warm cache (alone with --dry-run-only,
// over a tree of the largest size). Peak memory is the batch's maximum resident size as the
// kernel accounts it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/measure.h"

namespace {

namespace fs = std::filesystem;
using bench::Check;
using bench::ParseSizes;

constexpr int kFilesPerFolder = 100;
constexpr long kTmpfsMagic = 0x01021994;

std::string FileText(int n) {
    std::string text;
    for (int line = 0; line < 8; ++line) {
        text += "line " + std::to_string(line) + " of file " + std::to_string(n) +
                " \x93\xfa\x96\x7b\x8c\xea \xb6\xc5\r";
    }
    return text;
}

std::string Converted(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

fs::path FileOf(const fs::path& root, int n) {
    return root / ("folder" + std::to_string(n / kFilesPerFolder)) /
           ("file" + std::to_string(n) + ".txt");
}

void MakeTree(const fs::path& root, int files) {
    fs::remove_all(root);
    for (int n = 0; n < files; ++n) {
        if (n % kFilesPerFolder == 0) fs::create_directories(FileOf(root, n).parent_path());
        bench::WriteBytes(FileOf(root, n), FileText(n));
    }
}

// Every file holds the converted text, whoever converted it.
void CheckTree(const fs::path& root, int files, const char* who) {
    for (int n = 0; n < files; ++n) {
        if (bench::ReadBytes(FileOf(root, n)) != Converted(FileText(n))) {
            std::fprintf(stderr, "%s wrote other bytes to %s\n", who, FileOf(root, n).c_str());
            std::exit(1);
        }
    }
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    Check(got == 0, "read");
    return bytes;
}

// The host's answer about an entry: whether it is there (a lookup of a name that must be free
// finds nothing).
bool Exists(int dirFd, const char* name) {
    struct stat st {};
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void StatOrDie(int fd, const char* what) {
    struct stat st {};
    Check(::fstat(fd, &st) == 0, what);
}

// The plain synced floor of one file: what the conversion cannot do without, with the calls its
// safety takes. The file is opened once for reading and writing under a write lease (another
// program's writer must be told apart), read whole (the binary rule reads all of it before
// anything is copied), copied to a new backup that gets the original's attributes, mode and times
// before its fsync and the directory's, then written in place and synced.
//
// `checked` adds, each at its cheapest (relative to the held directory, or on a descriptor), the
// checks the program makes besides: the name looked up as written before the open and the
// backup's name found free, the directory's times before and after the backup is made (names that
// differ only in letter case), the copy's status after its create and after its times, the name
// looked up again before the first write and after the last, and the file's status before and
// after the write (another program's write). That floor tells the program's own cost apart from
// the calls of its promises.
void PlainConvert(int dirFd, const std::string& name, bool checked) {
    const std::string backup = name.substr(0, name.find('.')) + ".bak";
    if (checked) Check(Exists(dirFd, name.c_str()), "name lookup");
    const int file = ::openat(dirFd, name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    Check(file >= 0, "open");
    Check(::fcntl(file, F_SETLEASE, F_WRLCK) == 0, "lease");
    struct stat st {};
    Check(::fstat(file, &st) == 0, "fstat");
    if (checked) {
        Check(!Exists(dirFd, backup.c_str()), "backup name lookup");
        StatOrDie(dirFd, "directory times");
    }
    const std::string bytes = ReadAll(file);
    const int copy =
        ::openat(dirFd, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    Check(copy >= 0, "create backup");
    Check(::write(copy, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    if (checked) StatOrDie(copy, "copy status");
    Check(::flistxattr(file, nullptr, 0) >= 0, "list attributes");
    Check(::fchmod(copy, st.st_mode & 07777) == 0, "mode");
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    Check(::futimens(copy, times) == 0, "times");
    if (checked) {
        StatOrDie(copy, "copy mark");
        StatOrDie(dirFd, "directory times after");
    }
    Check(::fsync(copy) == 0 && ::close(copy) == 0, "fsync backup");
    Check(::fsync(dirFd) == 0, "fsync directory");
    std::string converted;
    converted.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        converted += bytes[i];
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) converted += '\n';
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') converted += "\r\n";
    if (checked) {
        Check(Exists(dirFd, name.c_str()), "name check");
        StatOrDie(file, "mark before the write");
    }
    Check(::pwrite(file, converted.data(), converted.size(), 0) ==
              static_cast<ssize_t>(converted.size()),
          "rewrite");
    if (checked) {
        StatOrDie(file, "mark after the write");
        Check(Exists(dirFd, name.c_str()), "name check at the end");
    }
    Check(::fsync(file) == 0 && ::close(file) == 0, "fsync file");
    // The line the report gives the file.
    const std::string line = "changed\t" + name + "\n";
    Check(::write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size()), "report");
}

int Floor(const fs::path& root, bool checked) {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(root)) folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        Check(dirFd >= 0, "open directory");
        for (const std::string& name : names) PlainConvert(dirFd, name, checked);
        ::close(dirFd);
    }
    return 0;
}

bool IsTmpfs(const fs::path& dir) {
    struct statfs info {};
    return ::statfs(dir.c_str(), &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic;
}

struct Options {
    std::string batch;
    std::string self;
    std::vector<int> sizes = {1000, 10000, 100000};
    int rounds = 3;
    bool peer = false;  // mac2unix and unix2dos are installed
    bool dryRunOnly = false;
};

void Succeeds(const bench::ChildRun& run, const char* who) {
    if (run.status == 0) return;
    std::fprintf(stderr, "%s ended with %d\n", who, run.status);
    std::exit(1);
}

// One place (a directory on disk or on tmpfs): every size, the five contenders in turn.
void Sizes(const Options& o, const fs::path& tree, bool tmpfs) {
    std::printf("\n%s (%s)\n%9s %12s %12s %12s %12s %12s %9s %9s %9s %9s %12s\n",
                tree.parent_path().c_str(), tmpfs ? "tmpfs" : "disk", "files", "batch us",
                "no-bak us", "find|xargs", "floor us", "checked us", "/peer", "/floor", "nb/peer",
                "/checked", "batch kB");
    const std::string t = tree.string();
    const std::string peer =
        "find '" + t + "' -type f -name '*.txt' -print0 | xargs -0 mac2unix -q" + " && find '" + t +
        "' -type f -name '*.txt' -print0 | xargs -0 unix2dos -q";
    for (const int files : o.sizes) {
        long rss = 0;
        const auto fresh = [&] { MakeTree(tree, files); };
        const auto check = [&](const char* who) { return [=] { CheckTree(tree, files, who); }; };
        std::vector<bench::Contender> contenders = {
            {fresh,
             [&] {
                 const bench::ChildRun run = bench::RunChild({o.batch, "crlf", "-r", t});
                 Succeeds(run, "devezar-batch");
                 rss = std::max(rss, run.maxRssKb);
             },
             check("devezar-batch")},
            {fresh,
             [&] {
                 Succeeds(bench::RunChild({o.batch, "crlf", "-r", "--no-backup", t}),
                          "--no-backup");
             },
             check("devezar-batch --no-backup")},
            {fresh,
             [&] {
                 Succeeds(bench::RunChild({o.self, "--floor", t}), "the floor");
             },
             check("the floor")},
            {fresh,
             [&] {
                 Succeeds(bench::RunChild({o.self, "--checked-floor", t}), "the checked floor");
             },
             check("the checked floor")},
        };
        if (o.peer) {
            contenders.push_back(
                {fresh,
                 [&] {
                     Succeeds(bench::RunChild({"sh", "-c", peer}, true), "find | xargs");
                 },
                 check("mac2unix then unix2dos")});
        }
        const auto times = bench::AlternatingRounds(o.rounds, contenders);
        const auto us = [&](std::size_t c) { return bench::Median(times[c]) / files * 1e6; };
        const double peerUs = o.peer ? us(4) : 0;
        std::printf("%9d %12.1f %12.1f %12.1f %12.1f %12.1f %9.2f %9.2f %9.2f %9.2f %12ld\n", files,
                    us(0), us(1), peerUs, us(2), us(3),
                    o.peer ? bench::MedianRatio(times[0], times[4]) : 0.0,
                    bench::MedianRatio(times[0], times[2]),
                    o.peer ? bench::MedianRatio(times[1], times[4]) : 0.0,
                    bench::MedianRatio(times[0], times[3]), rss);
    }
    std::printf(
        "goals: on disk batch/peer and nb/peer at most 0.5; on tmpfs batch/floor at most 1.5\n"
        "(/checked: the batch against the floor with the program's checks, for where the rest "
        "goes)\n");
}

// The dry run reads every file and writes nothing; the floor is reading them all plainly.
void DryRun(const Options& o, const fs::path& tree) {
    const int largest = o.sizes.back();
    MakeTree(tree, largest);
    const std::string plainRead = "find '" + tree.string() + "' -type f | xargs cat > /dev/null";
    bench::RunChild({o.batch, "crlf", "-r", "--dry-run", tree.string()});
    bench::RunChild({"sh", "-c", plainRead});
    long dryRss = 0;
    const auto times = bench::AlternatingRounds(
        std::max(o.rounds, 5),
        {{{},
          [&] {
              const auto run = bench::RunChild({o.batch, "crlf", "-r", "--dry-run", tree.string()});
              dryRss = std::max(dryRss, run.maxRssKb);
          }},
         {{}, [&] {
              bench::RunChild({"sh", "-c", plainRead});
          }}});
    std::printf(
        "\ndry run over %d files: %.3f s, find | xargs cat: %.3f s, ratio %.3f (goal <= 1.1), "
        "RSS %ld kB\n",
        largest, bench::Median(times[0]), bench::Median(times[1]),
        bench::MedianRatio(times[0], times[1]), dryRss);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return Floor(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--checked-floor") == 0) return Floor(argv[2], true);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DEVEZAR_BATCH [DIR] [--sizes 1000,10000,100000] [--rounds N] "
                     "[--dry-run-only]\n",
                     argv[0]);
        return 2;
    }
    Options o;
    o.batch = argv[1];
    o.self = fs::canonical("/proc/self/exe").string();
    fs::path base = fs::temp_directory_path();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc) {
            o.sizes = ParseSizes(argv[++i]);
        } else if (arg == "--rounds" && i + 1 < argc) {
            o.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--dry-run-only") {
            o.dryRunOnly = true;
        } else {
            base = arg;
        }
    }
    o.peer = bench::Installed("mac2unix") && bench::Installed("unix2dos");
    if (!o.peer) std::printf("mac2unix and unix2dos are not installed (Debian: dos2unix)\n");
    const std::string name = "devezar-tree-bench-" + std::to_string(getpid());
    std::vector<fs::path> places = {base / name};
    if (!IsTmpfs(base) && IsTmpfs("/dev/shm")) places.push_back(fs::path("/dev/shm") / name);
    for (const fs::path& tree : places) {
        if (o.dryRunOnly) break;
        Sizes(o, tree, IsTmpfs(tree.parent_path()));
        fs::remove_all(tree);
    }
    DryRun(o, places.front());
    fs::remove_all(places.front());
    return 0;
}
