// SPDX-License-Identifier: MIT
// Batches of modes 1 and 2 stopped by SIGINT, SIGTERM or SIGHUP at random moments, as a Ctrl-C or
// a logout stops them: every file ends byte for byte either as it was or as an uninterrupted batch
// makes it, never mixed; a file put back keeps its backup; no file after the one in progress is
// touched; devezar-batch's report has a line for every file it finished, names the interrupted
// one and ends with its total; and the program ends by the signal it got. Besides: the report's
// lines reach a pipe as each file ends, and a reader that goes away stops the batch the same way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "proof_batches.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using proof::Exists;
using proof::Fixture;
using proof::LeftBehind;
using proof::Reference;
using proof::Runner;
using testing_support::ReadAll;
using testing_support::ReadHostFile;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(text.substr(from, end - from));
    }
    return lines;
}

// The report's line about `path`, or empty.
std::string LineOf(const std::vector<std::string>& lines, const fs::path& path) {
    const std::string tab = "\t" + path.string() + "\t";
    for (const std::string& line : lines) {
        if (line.find(tab) != std::string::npos) return line;
    }
    return {};
}

struct Round {
    int mode;
    bool keep;
    bool ranToEnd;
    bool withReport;
    std::vector<std::string> report;
    // devezar-batch works on a group of files at once and reports each once its group is on disk:
    // its lines, not the order of the files, tell which it finished.
    bool grouped = false;
};

// Checks what one file holds against the rules of an interrupted batch; empty when it holds.
std::string CheckFile(const fs::path& dir, const Fixture& f, const std::string& converted,
                      const Round& round, bool finished, bool current) {
    const fs::path file = dir / f.name;
    const fs::path backup = dir / f.backup;
    if (!Exists(file)) return f.name + ": gone";
    const std::string content = ReadHostFile(file);
    const bool hasBackup = Exists(backup);
    const std::string saved = hasBackup ? ReadHostFile(backup) : std::string();
    if (content != f.bytes && content != converted) {
        return f.name + ": neither the original nor the converted content";
    }
    const std::string line = round.withReport ? LineOf(round.report, file) : std::string();
    const bool putBack = line.rfind("interrupted\t", 0) == 0 && line.find("put back") != line.npos;
    if (!finished && !current) {
        if (content != f.bytes || hasBackup || !line.empty()) return f.name + ": begun after it";
        return {};
    }
    if (putBack || (content == f.bytes && content != converted && hasBackup)) {
        if (content != f.bytes) return f.name + ": reported put back but is not its original";
        if (saved != f.bytes) return f.name + ": put back without a backup of its original";
        return {};
    }
    if (finished && content != converted) return f.name + ": finished but not converted";
    if (content == converted) {
        // The WRD fix puts a file without commands back and keeps no backup of it.
        const bool unchanged = round.mode == 1 && converted == f.bytes;
        const bool backupWanted = round.keep && !unchanged;
        if (backupWanted && saved != f.bytes) return f.name + ": kept backup is not the original";
        if (!backupWanted && hasBackup) return f.name + ": backup left behind";
    }
    if (round.withReport && finished && line.empty()) return f.name + ": finished but not reported";
    return {};
}

std::string Check(const fs::path& dir, const std::vector<Fixture>& files, const Reference& ref,
                  const Round& round) {
    if (std::string left = LeftBehind(dir, files); !left.empty()) return left;
    // The last file with a trace of the batch is the one it was on; every one before it was
    // finished.
    std::size_t reached = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path file = dir / files[i].name;
        const bool touched = Exists(dir / files[i].backup) || ReadHostFile(file) != files[i].bytes;
        // A file that needed no change leaves no trace but its line.
        if (touched || (round.withReport && !LineOf(round.report, file).empty())) reached = i + 1;
    }
    if (round.ranToEnd) reached = files.size() + 1;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // In a grouped batch a file without a line was not begun, or begun and left again.
        const std::string line = LineOf(round.report, dir / files[i].name);
        const bool finished = round.grouped ? round.ranToEnd || !line.empty() : i + 1 < reached;
        const bool current = round.grouped ? false : i + 1 == reached;
        const std::string fault =
            CheckFile(dir, files[i], ref.converted[i], round, finished, current);
        if (!fault.empty()) return fault;
    }
    // A signal that comes before the program has set up its handlers ends it at once, before it
    // has touched or said anything.
    const bool begun = reached > 0 || !round.report.empty();
    if (round.withReport && begun &&
        (round.report.empty() || round.report.back().rfind("total\t", 0) != 0)) {
        return "the report does not end with its total";
    }
    return {};
}

// Sends signals until `wanted` batches were cut short by them, or five minutes have passed.
void InterruptAtRandom(int mode, int wanted, Runner runner) {
    const fs::path root =
        fs::temp_directory_path() / ("devezar-interrupt-" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::vector<Fixture> files = proof::FilesOfMode(mode);
    const Reference ref = proof::RunToEnd(root, mode, files, runner);
    ASSERT_GT(ref.seconds, 0.0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    double span = ref.seconds * 1.1;
    const fs::path drive = root / "drive";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int stopped = 0;
    int rounds = 0;
    for (; stopped < wanted && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const bool grouped = runner == Runner::DevezarBatch;
        Round round{mode, (rounds & 1) != 0, false, grouped, {}, grouped};
        const int signal = signals[rounds % 3];
        proof::WriteFiles(drive / "work", files);
        const proof::Started batch =
            proof::Start(drive, mode, round.keep, files, runner, round.withReport);
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::uniform_real_distribution<double>(0.0, span)(random)));
        kill(batch.pid, signal);
        if (round.withReport) {
            round.report = SplitLines(ReadAll(batch.report));
            ::close(batch.report);
        }
        const int raw = proof::WaitRaw(batch.pid);
        round.ranToEnd = WIFEXITED(raw);
        if (round.ranToEnd) {
            ASSERT_EQ(WEXITSTATUS(raw), 0) << "round " << rounds;
            span *= 0.9;
        } else {
            ASSERT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal)
                << "round " << rounds << ": ended by " << WTERMSIG(raw) << ", not by " << signal;
            ++stopped;
            span *= 1.02;
        }
        std::string report;
        for (const std::string& line : round.report) report += "\n  " + line;
        const std::string fault = Check(drive / "work", files, ref, round);
        ASSERT_EQ(fault, "") << "round " << rounds << ", signal " << signal
                             << (round.keep ? ", backups kept" : "")
                             << (round.ranToEnd ? ", ran to its end" : ", stopped") << report;
    }
    fs::remove_all(root);
    std::printf("mode %d: %d stopped in %d rounds, uninterrupted batch %.0f ms\n", mode, stopped,
                rounds, ref.seconds * 1000);
    EXPECT_GE(stopped, wanted) << "too few batches were stopped within the time";
}

TEST(InterruptSafety, NewlineConversionStoppedBySignalsAtRandomMoments) {
    InterruptAtRandom(2, 30, Runner::BatchRunner);
}

TEST(InterruptSafety, WrdFixStoppedBySignalsAtRandomMoments) {
    InterruptAtRandom(1, 30, Runner::BatchRunner);
}

TEST(InterruptSafety, NewlineConversionThroughDevezarBatchStoppedBySignalsAtRandomMoments) {
    InterruptAtRandom(2, 30, Runner::DevezarBatch);
}

TEST(InterruptSafety, WrdFixThroughDevezarBatchStoppedBySignalsAtRandomMoments) {
    InterruptAtRandom(1, 30, Runner::DevezarBatch);
}

// A file large enough to fill a group of its own, then one that takes a while: the first file's
// line is in the pipe, alone, while the second is still being converted; a reader that then goes
// away stops the batch, which ends by SIGPIPE with the second file whole.
TEST(ReportPipe, EachLineArrivesWhenItsGroupEndsAndAClosedPipeStopsTheBatch) {
    const fs::path root = fs::temp_directory_path() / ("devezar-pipe-" + std::to_string(getpid()));
    const std::string large(std::size_t{64} << 20, '\r');
    const std::vector<Fixture> files = {
        {"small.txt", "small.bak", large},
        {"large.txt", "large.bak", large},
        {"last.txt", "last.bak", "three\r"},
    };
    proof::WriteFiles(root / "work", files);
    const proof::Started batch = proof::Start(root, 2, true, files, Runner::DevezarBatch, true);
    char buffer[4096];
    const ssize_t got = ::read(batch.report, buffer, sizeof buffer);
    int raw = 0;
    const bool stillRunning = ::waitpid(batch.pid, &raw, WNOHANG) == 0;
    ::close(batch.report);
    raw = proof::WaitRaw(batch.pid);

    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)),
              "changed\t" + (root / "work" / "small.txt").string() + "\t" +
                  std::to_string(large.size()) + "\n");
    EXPECT_TRUE(stillRunning) << "the first line came only when the batch ended";
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGPIPE) << "wait status " << raw;
    const std::string now = ReadHostFile(root / "work" / "large.txt");
    EXPECT_TRUE(now == large || now.size() == 2 * large.size()) << "large.txt is mixed";
    EXPECT_EQ(ReadHostFile(root / "work" / "last.txt"), "three\r") << "begun after the pipe closed";
    fs::remove_all(root);
}

}  // namespace
