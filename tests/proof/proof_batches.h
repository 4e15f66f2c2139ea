// SPDX-License-Identifier: MIT
#pragma once
// The batches that the proof tests start and stop: fixture files of modes 1 and 2 (large and
// small, one that needs no change, UTF-16), the two programs that run them (the headless batch
// runner, which takes the dialog's string through FileOpen, and devezar-batch, with its own walk
// and driver entry), and the reference an uninterrupted batch leaves.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace proof {

struct Fixture {
    std::string name;
    std::string backup;  // the backup name the file gets
    std::string bytes;
};

// Large enough that a stop often lands inside a copy or a rewrite, small enough for many rounds.
std::vector<Fixture> FilesOfMode(int mode);

// The first entry of `dir` that is neither one of `files` nor its backup, as "left behind: NAME";
// empty when the batch left nothing else.
std::string LeftBehind(const std::filesystem::path& dir, const std::vector<Fixture>& files);

bool Exists(const std::filesystem::path& path);

// Makes `dir` anew with the files, each of mode 0640.
void WriteFiles(const std::filesystem::path& dir, const std::vector<Fixture>& files);

enum class Runner { BatchRunner, DevezarBatch };

struct Started {
    pid_t pid = -1;
    int report = -1;  // the read end of devezar-batch's standard output, when asked for
};

// Starts the batch over the files of `drive`/work; its standard output goes to /dev/null, or with
// `withReport` to a pipe whose read end the caller owns. devezar-batch reports each file (without
// -q) and answers the overwrite question Yes.
Started Start(const std::filesystem::path& drive, int mode, bool keep,
              const std::vector<Fixture>& files, Runner runner, bool withReport = false);

// Waits for the process; its raw wait status.
int WaitRaw(pid_t pid);

struct Reference {
    std::vector<std::string> converted;  // what an uninterrupted batch leaves in each file
    double seconds = 0;                  // how long the whole batch takes
};

Reference RunToEnd(const std::filesystem::path& root, int mode, const std::vector<Fixture>& files,
                   Runner runner);

}  // namespace proof
