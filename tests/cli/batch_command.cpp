// SPDX-License-Identifier: MIT
#include "cli/batch_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <stdexcept>

#include "support/host_files.h"

namespace cli_testing {

namespace fs = std::filesystem;

Outcome RunBatch(const std::vector<std::string>& args, const fs::path& cwd) {
    return RunBatchWith(args, cwd, {}, {"LANG=C"});
}

// The child's output goes to files, not pipes, so the parent can simply wait and read them
// afterwards; no amount of output can block the child on a full pipe.
Outcome RunBatchWith(const std::vector<std::string>& args, const fs::path& cwd,
                     const std::string& input, const std::vector<std::string>& locale) {
    // The process id keeps test processes running at once apart, the counter the calls within one
    // process.
    static std::atomic<int> serial{0};
    const fs::path base =
        fs::temp_directory_path() /
        ("devezar-cli-out-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    const std::string outPath = base.string() + ".out";
    const std::string errPath = base.string() + ".err";
    const std::string inPath = base.string() + ".in";
    testing_support::WriteHostFile(inPath, input);
    std::vector<std::string> words = {DEVEZAR_BATCH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into `words`, which must stay unchanged until execv; the null pointer
    // ends the list.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 marks a failed setup and 127 a failed execv, both seen by the test as the status.
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // LC_ALL and LC_MESSAGES outrank LANG, so an inherited one would override the setting
        // passed in.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
        for (const std::string& setting : locale) ::putenv(const_cast<char*>(setting.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
    int raw = 0;
    // A signal can interrupt the wait, which then returns -1 and is repeated.
    while (waitpid(pid, &raw, 0) < 0) {
    }
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = testing_support::ReadHostFile(outPath);
    outcome.err = testing_support::ReadHostFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    fs::remove(inPath);
    return outcome;
}

TempTree::TempTree() {
    static std::atomic<int> serial{0};
    root_ = fs::temp_directory_path() /
            ("devezar-cli-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
}

TempTree::~TempTree() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    fs::remove_all(root_, ignored);
}

void TempTree::Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    testing_support::WriteHostFile(path, bytes);
}

std::string TempTree::Read(const std::string& name) const {
    return testing_support::ReadHostFile(root_ / name);
}

bool TempTree::Exists(const std::string& name) const {
    // The link itself is looked at, so a dangling link counts as existing.
    return fs::symlink_status(root_ / name).type() != fs::file_type::not_found;
}

std::vector<std::string> TempTree::Snapshot() const {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        struct stat st {};
        // lstat describes a link and not its target. The ctime shows a rewrite even where the
        // mtime was set back.
        if (::lstat(entry.path().c_str(), &st) != 0) throw std::runtime_error("lstat failed");
        std::ostringstream line;
        line << entry.path().string() << " mode " << st.st_mode << " mtime " << st.st_mtim.tv_sec
             << "." << st.st_mtim.tv_nsec << " ctime " << st.st_ctim.tv_sec << "."
             << st.st_ctim.tv_nsec;
        if (S_ISREG(st.st_mode)) line << " bytes " << testing_support::ReadHostFile(entry.path());
        entries.push_back(line.str());
    }
    // Directory iteration has no fixed order; sorting lets two snapshots be compared with ==.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> LinesOf(const std::string& out, const std::string& status) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // Matches at position 0 only, so "changed" does not pick up "unchanged\t..." lines.
        if (line.rfind(status + "\t", 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace cli_testing
