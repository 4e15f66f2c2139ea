// SPDX-License-Identifier: MIT
// devezar-batch over whole trees of small files, against what the same work costs done plainly.
//
//   batch_tree_bench DEVEZAR_BATCH [DIR] [--sizes 1000,10000,100000] [--rounds N]
//
// For each size, a tree of that many files of a few hundred bytes (CR line ends), 100 to a folder,
// is made under DIR (default: the temporary directory) and converted by `devezar-batch crlf -r`,
// backups kept. The floor is this program's own plain loop over a fresh copy of the same tree:
// per file the calls the conversion's safety takes (see PlainConvert), with nothing else (no
// lookups by name, no progress) but a line on the standard output. Runs alternate
// A B A B, and the median ratio is printed, so that a drifting machine does not skew it. Then the
// dry run over the largest tree against `find DIR -type f | xargs cat > /dev/null`, both with a
// warm cache. Peak memory is each run's maximum resident size as the kernel accounts it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerFolder = 100;

struct Measure {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs a command with its standard output on /dev/null; the child's own accounting of memory.
Measure RunChild(const std::vector<std::string>& command) {
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int raw = 0;
    struct rusage usage {};
    while (wait4(pid, &raw, 0, &usage) < 0) {
    }
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.maxRssKb = usage.ru_maxrss;
    m.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return m;
}

std::string FileText(int n) {
    std::string text;
    for (int line = 0; line < 8; ++line) {
        text += "line " + std::to_string(line) + " of file " + std::to_string(n) +
                " \x93\xfa\x96\x7b\x8c\xea\r";
    }
    return text;
}

void MakeTree(const fs::path& root, int files) {
    fs::remove_all(root);
    for (int n = 0; n < files; ++n) {
        const fs::path folder = root / ("folder" + std::to_string(n / kFilesPerFolder));
        if (n % kFilesPerFolder == 0) fs::create_directories(folder);
        const std::string text = FileText(n);
        const std::string path = (folder / ("file" + std::to_string(n) + ".txt")).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(fd);
    }
    ::sync();
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::perror(what);
        std::exit(1);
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

// The plain synced floor of one file: what the conversion cannot do without, with the calls its
// safety takes. The file is opened once for reading and writing under a write lease (another
// program's writer must be told apart), read whole (the binary rule reads all of it before
// anything is copied), copied to a new backup that gets the original's attributes, mode and times
// before its fsync and the directory's, then written in place and synced.
void PlainConvert(int dirFd, const std::string& name) {
    const std::string backup = name.substr(0, name.find('.')) + ".bak";
    const int file = ::openat(dirFd, name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    Check(file >= 0, "open");
    Check(::fcntl(file, F_SETLEASE, F_WRLCK) == 0, "lease");
    struct stat st {};
    Check(::fstat(file, &st) == 0, "fstat");
    const std::string bytes = ReadAll(file);
    const int copy =
        ::openat(dirFd, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    Check(copy >= 0, "create backup");
    Check(::write(copy, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    Check(::flistxattr(file, nullptr, 0) >= 0, "list attributes");
    Check(::fchmod(copy, st.st_mode & 07777) == 0, "mode");
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    Check(::futimens(copy, times) == 0, "times");
    Check(::fsync(copy) == 0 && ::close(copy) == 0, "fsync backup");
    Check(::fsync(dirFd) == 0, "fsync directory");
    std::string converted;
    converted.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        converted += bytes[i];
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) converted += '\n';
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') converted += "\r\n";
    Check(::pwrite(file, converted.data(), converted.size(), 0) ==
              static_cast<ssize_t>(converted.size()),
          "rewrite");
    Check(::fsync(file) == 0 && ::close(file) == 0, "fsync file");
    // The line the report gives the file.
    const std::string line = "changed\t" + name + "\n";
    Check(::write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size()), "report");
}

int Floor(const fs::path& root) {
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
        for (const std::string& name : names) PlainConvert(dirFd, name);
        ::close(dirFd);
    }
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<int> ParseSizes(const std::string& list) {
    std::vector<int> sizes;
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t comma = list.find(',', from);
        sizes.push_back(std::atoi(list.substr(from, comma - from).c_str()));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return Floor(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DEVEZAR_BATCH [DIR] [--sizes 1000,10000,100000] [--rounds N]\n",
                     argv[0]);
        return 2;
    }
    const std::string batch = argv[1];
    fs::path base = fs::temp_directory_path();
    std::vector<int> sizes = {1000, 10000, 100000};
    int rounds = 3;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc) {
            sizes = ParseSizes(argv[++i]);
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            base = arg;
        }
    }
    const fs::path tree = base / ("devezar-tree-bench-" + std::to_string(getpid()));
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::printf("%9s %14s %14s %8s %12s %10s\n", "files", "batch us/file", "floor us/file", "ratio",
                "batch RSS kB", "kB/1000");
    double firstPerFile = 0;
    double lastPerFile = 0;
    double firstFloor = 0;
    double lastFloor = 0;
    for (const int files : sizes) {
        std::vector<double> batchTimes;
        std::vector<double> floorTimes;
        std::vector<double> ratios;
        long rss = 0;
        for (int round = 0; round < rounds; ++round) {
            MakeTree(tree, files);
            const Measure a = RunChild({batch, "crlf", "-r", tree.string()});
            if (a.status != 0) {
                std::fprintf(stderr, "devezar-batch ended with %d\n", a.status);
                return 1;
            }
            MakeTree(tree, files);
            const Measure b = RunChild({self, "--floor", tree.string()});
            batchTimes.push_back(a.seconds);
            floorTimes.push_back(b.seconds);
            ratios.push_back(a.seconds / b.seconds);
            rss = std::max(rss, a.maxRssKb);
        }
        const double perFile = Median(batchTimes) / files * 1e6;
        const double floorPerFile = Median(floorTimes) / files * 1e6;
        if (firstPerFile == 0) {
            firstPerFile = perFile;
            firstFloor = floorPerFile;
        }
        lastPerFile = perFile;
        lastFloor = floorPerFile;
        std::printf("%9d %14.1f %14.1f %8.3f %12ld %10.1f\n", files, perFile, floorPerFile,
                    Median(ratios), rss, static_cast<double>(rss) / files * 1000);
    }
    std::printf("per-file cost, largest size / smallest: batch %.3f, floor %.3f\n",
                lastPerFile / firstPerFile, lastFloor / firstFloor);

    // The dry run reads every file and writes nothing; the floor is reading them all plainly.
    const int largest = sizes.back();
    MakeTree(tree, largest);
    const std::string plainRead = "find '" + tree.string() + "' -type f | xargs cat > /dev/null";
    RunChild({batch, "crlf", "-r", "--dry-run", tree.string()});
    RunChild({"sh", "-c", plainRead});
    std::vector<double> ratios;
    std::vector<double> dryTimes;
    std::vector<double> catTimes;
    long dryRss = 0;
    for (int round = 0; round < std::max(rounds, 5); ++round) {
        const Measure a = RunChild({batch, "crlf", "-r", "--dry-run", tree.string()});
        const Measure b = RunChild({"sh", "-c", plainRead});
        dryTimes.push_back(a.seconds);
        catTimes.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        dryRss = std::max(dryRss, a.maxRssKb);
    }
    std::printf("dry run over %d files: %.3f s, find | xargs cat: %.3f s, ratio %.3f, RSS %ld kB\n",
                largest, Median(dryTimes), Median(catTimes), Median(ratios), dryRss);
    fs::remove_all(tree);
    return 0;
}
