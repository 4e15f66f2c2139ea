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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "proof_batches.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using proof::Exists;
using proof::FilesOfMode;
using proof::Fixture;
using proof::LeftBehind;
using proof::Reference;
using proof::Runner;
using proof::RunToEnd;
using proof::WriteFiles;
using testing_support::ReadHostFile;

// What is known of a killed batch: which files it had finished.
struct Progress {
    bool ranToEnd = false;
    // devezar-batch works on a group of files at once, and reports each file once its group is
    // on disk: the files it reported are the finished ones, and any other may be under way.
    bool grouped = false;
    std::set<std::string> reported;
};

// The names of the files devezar-batch reported on its standard output, read to its end.
std::set<std::string> ReportedNames(int report) {
    std::string text;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(report, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(report);
    std::set<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(0, tab, "total") == 0) continue;
        const std::size_t next = line.find('\t', tab + 1);
        const std::string path =
            line.substr(tab + 1, next == std::string::npos ? next : next - tab - 1);
        names.insert(fs::path(path).filename().string());
    }
    return names;
}

// Files are worked on in the order of the selection, one at a time: the last one with a trace
// of the batch is the one it was on, and every one before it was finished. The number of files
// finished or under way is returned (past the end when the batch ran to it).
std::size_t Reached(const fs::path& dir, const std::vector<Fixture>& files,
                    const Progress& progress) {
    if (progress.ranToEnd) return files.size() + 1;
    std::size_t reached = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path file = dir / files[i].name;
        const bool touched =
            Exists(dir / files[i].backup) || !Exists(file) || ReadHostFile(file) != files[i].bytes;
        if (touched) reached = i + 1;
    }
    return reached;
}

// Checks the directory after the runner died; returns a description of the first fault found.
std::string Check(const fs::path& dir, int mode, const std::vector<Fixture>& files,
                  const Reference& ref, bool keep, const Progress& progress) {
    if (std::string left = LeftBehind(dir, files); !left.empty()) return left;
    const std::size_t reached = Reached(dir, files, progress);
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
        const bool finished = progress.grouped
                                  ? progress.ranToEnd || progress.reported.count(f.name) != 0
                                  : i + 1 < reached;
        const bool underWay = progress.grouped ? !finished : i + 1 == reached;
        if (finished) {
            if (!hasFile || content != ref.converted[i])
                return f.name + ": finished but not converted";
            // The WRD fix puts a file without commands back and keeps no backup of it.
            const bool putBack = mode == 1 && ref.converted[i] == f.bytes;
            const bool backupWanted = keep && !putBack;
            if (backupWanted && saved != f.bytes)
                return f.name + ": kept backup is not the original";
            if (!backupWanted && hasBackup) return f.name + ": backup left behind";
        } else if (underWay) {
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
        const bool grouped = runner == Runner::DevezarBatch;
        const proof::Started started = proof::Start(drive, mode, keep, files, runner, grouped);
        const pid_t pid = started.pid;
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::uniform_real_distribution<double>(0.0, span)(random)));
        kill(pid, SIGKILL);
        Progress progress;
        progress.grouped = grouped;
        if (grouped) progress.reported = ReportedNames(started.report);
        const bool ranToEnd = WIFEXITED(proof::WaitRaw(pid));
        progress.ranToEnd = ranToEnd;
        if (ranToEnd) {
            span *= 0.9;
        } else {
            ++kills;
            span *= 1.02;
        }
        const std::string fault = Check(drive / "work", mode, files, ref, keep, progress);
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
