// SPDX-License-Identifier: MIT
// Batches of modes 1 and 2 killed with SIGKILL at random moments: whenever the process dies, every
// file's original content is still there byte for byte, in the file or in its backup; every file
// the batch had finished holds exactly what an uninterrupted batch makes of it; files it had not
// reached are untouched; and nothing but the files and their backups is left in the directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WriteHostFile;

// Reads a whole file in one go: every round reads megabytes, also in the sanitizer build.
std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

struct Fixture {
    std::string name;
    std::string backup;  // the backup name the file gets
    std::string bytes;
};

std::string Lines(std::size_t count, const std::string& text, const std::string& end) {
    std::string out;
    out.reserve(count * (text.size() + 2));
    for (std::size_t i = 0; i < count; ++i) out += text + std::to_string(i) + end;
    return out;
}

// ASCII text as UTF-16 in little endian, behind its byte-order mark.
std::string Utf16LittleEndian(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Large enough that a kill often lands inside a copy or a rewrite, small enough for many rounds.
std::vector<Fixture> FilesOfMode(int mode) {
    if (mode == 2) {
        return {
            {"big.txt", "big.bak", Lines(100000, "line with a CR alone ", "\r")},
            {"mixed.doc", "mixed.bak",
             Lines(30000, "\x93\xfa\x96\x7b CRLF ", "\r\n") + Lines(30000, "LF only ", "\n")},
            {"a b.c.txt", "a b.bak", Lines(20000, "blank and dots ", "\r")},
            {"empty.txt", "empty.bak", ""},
            {"noext", "noext.bak", Lines(20000, "no extension ", "\r")},
            {"wide.txt", "wide.bak",
             Utf16LittleEndian(Lines(20000, "UTF-16 with CR alone ", "\r"))},
        };
    }
    return {
        {"song.wrd", "song.bak", Lines(20000, "@LOCATE(10,5) text @locate(1 , 2) ", "\r")},
        {"same.wrd", "same.bak", Lines(20000, "@LOCATE(5;10) nothing to do ", "\r")},
        {"mixed.wrd", "mixed.bak", Lines(30000, "plain ", "\r") + "@LOCATE(3,4)\r"},
        {"small.wrd", "small.bak", "@LOCATE(1,2)"},
    };
}

void WriteFiles(const fs::path& dir, const std::vector<Fixture>& files) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Fixture& f : files) {
        WriteHostFile(dir / f.name, f.bytes);
        fs::permissions(dir / f.name,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
}

// The headless batch runner (the dialog's string through FileOpen), or devezar-batch (the paths
// through its own tree walk and driver entry).
enum class Runner { BatchRunner, DevezarBatch };

std::vector<std::string> Arguments(Runner runner, const fs::path& drive, int mode, bool keep,
                                   const std::vector<Fixture>& files) {
    std::vector<std::string> args;
    if (runner == Runner::DevezarBatch) {
        // --lf: the fixtures' LF lines are converted, where devezar-batch would pass over the file.
        args = {DEVEZAR_BATCH, mode == 1 ? "wrd" : "crlf", "-q", "--overwrite-backup"};
        if (mode == 2) args.push_back("--lf");
        if (!keep) args.emplace_back("--no-backup");
        for (const Fixture& f : files) args.push_back((drive / "work" / f.name).string());
        return args;
    }
    args = {DEVEZAR_BATCH_RUNNER, drive.string(), std::to_string(mode), keep ? "1" : "0",
            "c:\\work"};
    for (const Fixture& f : files) args.push_back(f.name);
    return args;
}

// Starts the batch over the files; returns its pid.
pid_t Start(const fs::path& drive, int mode, bool keep, const std::vector<Fixture>& files,
            Runner runner = Runner::BatchRunner) {
    std::vector<std::string> args = Arguments(runner, drive, mode, keep, files);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the runner; true when it ended by itself, with its exit status in `status`.
bool Wait(pid_t pid, int& status) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return WIFEXITED(raw);
}

struct Reference {
    std::vector<std::string> converted;  // what an uninterrupted batch leaves in each file
    double seconds = 0;                  // how long the whole batch takes
};

Reference RunToEnd(const fs::path& root, int mode, const std::vector<Fixture>& files,
                   Runner runner) {
    const fs::path drive = root / "reference";
    WriteFiles(drive / "work", files);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    EXPECT_TRUE(Wait(Start(drive, mode, false, files, runner), status));
    Reference ref;
    ref.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(status, 0) << "the uninterrupted batch reported a failure";
    for (const Fixture& f : files) ref.converted.push_back(ReadHostFile(drive / "work" / f.name));
    return ref;
}

bool Exists(const fs::path& p) {
    return fs::symlink_status(p).type() != fs::file_type::not_found;
}

// Checks the directory after the runner died; returns a description of the first fault found.
std::string Check(const fs::path& dir, int mode, const std::vector<Fixture>& files,
                  const Reference& ref, bool keep, bool ranToEnd) {
    std::set<std::string> expected;
    for (const Fixture& f : files) {
        expected.insert(f.name);
        expected.insert(f.backup);
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (expected.count(name) == 0) return "left behind: " + name;
    }
    // Files are worked on in the order of the selection: the last one with a trace of the batch
    // is the one it was on; every one before it was finished.
    std::size_t reached = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path file = dir / files[i].name;
        const bool touched =
            Exists(dir / files[i].backup) || !Exists(file) || ReadHostFile(file) != files[i].bytes;
        if (touched) reached = i + 1;
    }
    if (ranToEnd) reached = files.size() + 1;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Fixture& f = files[i];
        const fs::path file = dir / f.name;
        const fs::path backup = dir / f.backup;
        const bool hasFile = Exists(file);
        const bool hasBackup = Exists(backup);
        const std::string content = hasFile ? ReadHostFile(file) : std::string();
        const std::string saved = hasBackup ? ReadHostFile(backup) : std::string();
        if (hasFile &&
            (fs::status(file).permissions() & fs::perms::all) !=
                (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)) {
            return f.name + ": mode changed";
        }
        const bool finished = i + 1 < reached;
        if (finished) {
            if (!hasFile || content != ref.converted[i])
                return f.name + ": finished but not converted";
            // The WRD fix puts a file without commands back and keeps no backup of it.
            const bool putBack = mode == 1 && ref.converted[i] == f.bytes;
            const bool backupWanted = keep && !putBack;
            if (backupWanted && saved != f.bytes)
                return f.name + ": kept backup is not the original";
            if (!backupWanted && hasBackup) return f.name + ": backup left behind";
        } else if (i + 1 == reached) {
            const bool originalThere = (hasFile && content == f.bytes) ||
                                       (hasBackup && saved == f.bytes) ||
                                       (hasFile && content == ref.converted[i]);
            if (!originalThere) return f.name + ": neither the original nor the converted content";
        } else {
            if (!hasFile || content != f.bytes || hasBackup)
                return f.name + ": touched before its turn";
        }
    }
    return {};
}

// Kills batches until `wanted` of them were cut short, or five minutes have passed: a run under
// the sanitizers on a small, shared machine takes several times as long as one here.
void KillAtRandom(int mode, int wanted, Runner runner = Runner::BatchRunner) {
    const fs::path root = fs::temp_directory_path() / ("devezar-crash-" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::vector<Fixture> files = FilesOfMode(mode);
    const Reference ref = RunToEnd(root, mode, files, runner);
    ASSERT_GT(ref.seconds, 0.0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Moments spread over the whole batch. The span follows what the runs show: a batch that ended
    // before its kill makes it shorter, a kill makes it a little longer, so that the moments keep
    // covering the batch from its start to its very end.
    double span = ref.seconds * 1.1;
    const fs::path drive = root / "drive";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int kills = 0;
    int rounds = 0;
    for (; kills < wanted && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const bool keep = (rounds & 1) != 0;
        WriteFiles(drive / "work", files);
        const pid_t pid = Start(drive, mode, keep, files, runner);
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::uniform_real_distribution<double>(0.0, span)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        const bool ranToEnd = Wait(pid, status);
        if (ranToEnd) {
            span *= 0.9;
        } else {
            ++kills;
            span *= 1.02;
        }
        const std::string fault = Check(drive / "work", mode, files, ref, keep, ranToEnd);
        ASSERT_EQ(fault, "") << "round " << rounds << (keep ? ", backups kept" : "")
                             << (ranToEnd ? ", ran to its end" : ", killed");
    }
    fs::remove_all(root);
    std::printf("mode %d: %d kills in %d rounds, uninterrupted batch %.0f ms\n", mode, kills,
                rounds, ref.seconds * 1000);
    EXPECT_GE(kills, wanted) << "too few batches were cut short within the time";
}

TEST(CrashSafety, NewlineConversionKilledAtRandomMoments) {
    KillAtRandom(2, 55);
}

TEST(CrashSafety, WrdFixKilledAtRandomMoments) {
    KillAtRandom(1, 55);
}

TEST(CrashSafety, NewlineConversionThroughDevezarBatchKilledAtRandomMoments) {
    KillAtRandom(2, 55, Runner::DevezarBatch);
}

}  // namespace
