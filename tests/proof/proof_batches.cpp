// SPDX-License-Identifier: MIT
#include "proof_batches.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "support/host_files.h"

namespace proof {

namespace fs = std::filesystem;

namespace {

// Builds fixture files, runs one of two programs over them in a child process and gathers what the
// run leaves. Start turns the fixtures into an argument list and forks; the caller then owns the
// child and reaps it, as WaitRaw does. RunToEnd chains the steps: it writes the files, starts the
// batch, waits for it and reads each file back. Both programs are pointed at the `work` directory
// under the drive, so the fixtures must be there before Start is called.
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
        // The low byte goes first and the high byte of ASCII is zero, so a CR becomes 0D 00.
        out += '\0';
    }
    return out;
}

// The runner gets a DOS directory and bare names, devezar-batch full host paths. `withReport`
// matters only to devezar-batch, where it leaves out -q.
std::vector<std::string> Arguments(Runner runner, const fs::path& drive, int mode, bool keep,
                                   const std::vector<Fixture>& files, bool withReport) {
    std::vector<std::string> args;
    if (runner == Runner::DevezarBatch) {
        // --lf: the fixtures' LF lines are converted, where devezar-batch would pass over the file.
        args = {DEVEZAR_BATCH, mode == 1 ? "wrd" : "crlf", "--overwrite-backup"};
        if (mode == 2) args.emplace_back("--lf");
        if (!withReport) args.emplace_back("-q");
        if (!keep) args.emplace_back("--no-backup");
        for (const Fixture& f : files) args.push_back((drive / "work" / f.name).string());
        return args;
    }
    args = {DEVEZAR_BATCH_RUNNER, drive.string(), std::to_string(mode), keep ? "1" : "0",
            "c:\\work"};
    for (const Fixture& f : files) args.push_back(f.name);
    return args;
}

}  // namespace

// Any mode but 2 gets the WRD set. A backup name keeps what stands before the first dot: `a
// b.c.txt` gives `a b.bak`.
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

// The link itself is looked at, so a symbolic link whose target is gone still counts as existing.
bool Exists(const fs::path& path) {
    return fs::symlink_status(path).type() != fs::file_type::not_found;
}

void WriteFiles(const fs::path& dir, const std::vector<Fixture>& files) {
    // Backups and strays of an earlier round go too, so LeftBehind sees only what the next batch
    // leaves.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Fixture& f : files) {
        testing_support::WriteHostFile(dir / f.name, f.bytes);
        fs::permissions(dir / f.name,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
}

Started Start(const fs::path& drive, int mode, bool keep, const std::vector<Fixture>& files,
              Runner runner, bool withReport) {
    std::vector<std::string> args = Arguments(runner, drive, mode, keep, files, withReport);
    std::vector<char*> argv;
    // These pointers lead into `args`, which therefore must not change or go before the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on
    // descriptor 1 does not inherit the flag and stays open.
    if (withReport && ::pipe2(ends, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = withReport ? ends[1] : ::open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent gives up its write end, or a reader of the report would never see the end of the
    // pipe.
    if (withReport) ::close(ends[1]);
    return Started{pid, ends[0]};
}

// A failed waitpid is tried again, so an interrupted wait goes on. `pid` must name a child that is
// not yet reaped, or the loop would not end.
int WaitRaw(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    return raw;
}

Reference RunToEnd(const fs::path& root, int mode, const std::vector<Fixture>& files,
                   Runner runner) {
    const fs::path drive = root / "reference";
    WriteFiles(drive / "work", files);
    // The clock starts after the fixtures are written, so `seconds` covers the batch and its
    // process start only.
    const auto start = std::chrono::steady_clock::now();
    const int raw = WaitRaw(Start(drive, mode, false, files, runner).pid);
    Reference ref;
    ref.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
        << "the uninterrupted batch reported a failure";
    // The results keep the order of `files`, so converted[i] belongs to files[i].
    for (const Fixture& f : files)
        ref.converted.push_back(testing_support::ReadHostFile(drive / "work" / f.name));
    return ref;
}

// Only extra names are reported; a missing file or backup is not noticed here.
std::string LeftBehind(const fs::path& dir, const std::vector<Fixture>& files) {
    std::set<std::string> expected;
    for (const Fixture& f : files) {
        expected.insert(f.name);
        expected.insert(f.backup);
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (expected.count(name) == 0) return "left behind: " + name;
    }
    return {};
}

}  // namespace proof
