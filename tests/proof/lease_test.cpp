// SPDX-License-Identifier: MIT
// Another program at the file while it is rewritten, on the real host: one that has it open for
// writing when the batch comes to it (the file is refused before anything is asked or copied),
// one that only reads it (the file is rewritten), one that opens it during the rewrite (the lease
// breaks, the file is put back and given over well within the host's lease-break time), and one
// that appends to it where this process may take no lease (the change check fails the file and
// keeps its backup). In no case is a byte of either program lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/backed_up_rewrite.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "support/host_files.h"
#include "support/line_fixtures.h"
#include "support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;
using testing_support::Crlf;

std::string Lines(std::size_t count, const std::string& end) {
    return testing_support::NumberedLines(count, "record ", end);
}

// A descriptor of the file held by the test, as another program would hold it.
class HeldOpen {
  public:
    HeldOpen(const fs::path& path, int flags) : fd_(::open(path.c_str(), flags | O_NONBLOCK)) {}
    ~HeldOpen() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// The engine over temporary drives, as the window runs it.
struct Engine {
    testing_support::TempDrives drives;
    core::RunState state;
    core::NullUi ui;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, drives.Fs(), error};

    Engine() {
        state.Mode = 2;
        ui.state = &state;
        ui.keepBackup = true;
        ui.outDirChoice = u"c:\\";
    }
    fs::path Host(const std::u16string& path) const { return drives.Host(path); }
};

// The pass-through lines with something done by "another program" after line `at`.
class LinesWithAnIntruder : public core::PassThroughLines {
  public:
    LinesWithAnIntruder(std::size_t at, std::function<void()> intrude)
        : at_(at), intrude_(std::move(intrude)) {}
    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  core::ProgressMetric& metric) override {
        if (++lines_ == at_) intrude_();
        return PassThroughLines::MoveLine(in, out, metric);
    }

  private:
    std::size_t at_;
    std::function<void()> intrude_;
    std::size_t lines_ = 0;
};

// devezar-batch over one file: its report and how it ended.
struct BatchRun {
    std::string report;
    int status = -1;
};

BatchRun RunDevezarBatch(const fs::path& file) {
    // The report in the C locale's words, with the reason codes.
    const std::string command =
        "LC_ALL=C " + std::string(DEVEZAR_BATCH) + " crlf --json '" + file.string() + "'";
    BatchRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.report.append(buffer, got);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(Lease, AFileOpenElsewhereIsRewrittenOnlyWhenNobodyMayWriteIt) {
    const std::string original = Lines(100, "\r");
    struct Case {
        const char* name;
        int flags;
        bool refused;
    };
    const Case cases[] = {
        {"a reader", O_RDONLY, false},
        {"an appending writer", O_WRONLY | O_APPEND, true},
        {"a reader and writer", O_RDWR, true},
    };
    for (const Case& c : cases) {
        for (const bool throughTerminal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughTerminal ? ", devezar-batch" : ", engine"));
            Engine engine;
            engine.drives.Write(u"c:\\log.txt", original);
            const fs::path file = engine.Host(u"c:\\log.txt");
            const HeldOpen other(file, c.flags);
            ASSERT_GE(other.Fd(), 0);
            std::string detail;
            if (throughTerminal) {
                const BatchRun run = RunDevezarBatch(file);
                EXPECT_EQ(run.status, c.refused ? 1 : 0) << run.report;
                detail = run.report;
            } else {
                std::u16string name = u"c:\\log.txt";
                core::FileOpen2(engine.ctx, name);
                EXPECT_EQ(engine.error.IsPending(), c.refused);
                if (engine.error.IsPending()) {
                    EXPECT_EQ(engine.error.Number(), ErrorNumber::FileAlreadyOpen);
                    detail = platform::TextToHostName(engine.error.Description());
                }
            }
            if (c.refused) {
                EXPECT_NE(detail.find(throughTerminal ? "\"reason\":\"in-use\"" : "使用中"),
                          std::string::npos)
                    << detail;
                EXPECT_EQ(engine.drives.Read(u"c:\\log.txt"), original);
                EXPECT_FALSE(engine.drives.Exists(u"c:\\log.bak")) << "a backup of a refused file";
            } else {
                EXPECT_EQ(engine.drives.Read(u"c:\\log.txt"), Crlf(original));
                EXPECT_EQ(engine.drives.Read(u"c:\\log.bak"), original);
            }
        }
    }
}

TEST(Lease, AnOpenDuringTheRewriteBreaksTheLeaseAndTheFileIsPutBack) {
    Engine engine;
    // Several of the rewrite's pieces, so that a safe point follows the break.
    const std::string original = Lines(300000, "\r");
    engine.drives.Write(u"c:\\log.txt", original);
    const fs::path file = engine.Host(u"c:\\log.txt");
    int opened = 0;
    // The test's own open breaks the lease as another program's would, without waiting for it.
    LinesWithAnIntruder lines(10, [&] {
        const HeldOpen other(file, O_RDONLY);
        opened = other.Fd() >= 0 ? 1 : -1;
    });
    core::RewriteOutcome outcome{};
    {
        // The test reads the file only once the engine has closed it: a reader waits for the
        // lease as long as it is held.
        core::RewriteResult result = core::RewriteThroughBackup(engine.ctx, u"c:\\log.txt", lines);
        outcome = result.outcome;
    }
    const HeldOpen after(file, O_RDONLY);
    EXPECT_GE(after.Fd(), 0) << "the lease is still held once the file is closed";
    EXPECT_EQ(opened, -1) << "the lease did not hold the other open back";
    EXPECT_EQ(outcome, core::RewriteOutcome::Failed);
    ASSERT_TRUE(engine.error.IsPending());
    EXPECT_EQ(engine.error.Number(), ErrorNumber::FileAlreadyOpen);
    EXPECT_EQ(engine.drives.Read(u"c:\\log.txt"), original);
    EXPECT_EQ(engine.drives.Read(u"c:\\log.bak"), original);
}

// Another program appends to the log while devezar-batch converts it; its open waits for the file
// to be put back, given over untouched, or finished (when it comes too late for anything else),
// and its record follows whatever content the file then has.
TEST(Lease, AnAppendingProgramWaitsForTheFileAndLosesNothing) {
    testing_support::TempDrives drives;
    const std::string original = Lines(3000000, "\r");
    drives.Write(u"c:\\log.txt", original);
    const fs::path file = drives.Host(u"c:\\log.txt");
    const fs::path backup = drives.Host(u"c:\\log.bak");
    const std::string command = std::string(DEVEZAR_BATCH) + " crlf '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    while (!fs::exists(backup)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    const int appender = ::open(file.c_str(), O_WRONLY | O_APPEND);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GE(appender, 0);
    ASSERT_EQ(::write(appender, "appended\r", 9), 9);
    ::close(appender);
    std::string report;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, got);
    ::pclose(pipe);

    EXPECT_LT(waited, 15.0) << "the lease was not given back well within the lease-break time";
    const std::string now = drives.Read(u"c:\\log.txt");
    if (now == original + "appended\r") {
        // Put back from its backup, which stays; or given over while it waited for its group's
        // sync, before anything of it was written, and its copy gone again.
        if (drives.Exists(u"c:\\log.bak")) {
            EXPECT_EQ(drives.Read(u"c:\\log.bak"), original);
        }
        EXPECT_EQ(report.rfind("failed\t", 0), 0U) << report;
    } else {
        EXPECT_EQ(now, Crlf(original) + "appended\r") << "neither content with the record";
    }
}

// Takes CAP_LEASE out of the effective set for the life of the object, so that, as for a user who
// does not own the file, the host grants no lease.
class WithoutLeaseRight {
  public:
    WithoutLeaseRight() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[CAP_TO_INDEX(CAP_LEASE)].effective &= ~CAP_TO_MASK(CAP_LEASE);
        ok_ = ok_ && ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutLeaseRight() {
        if (ok_) (void)::syscall(SYS_capset, &header_, saved_);
    }
    WithoutLeaseRight(const WithoutLeaseRight&) = delete;
    WithoutLeaseRight& operator=(const WithoutLeaseRight&) = delete;
    bool Ok() const { return ok_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

TEST(Lease, WithoutTheRightToALeaseTheChangeCheckCatchesAnotherWriter) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the file another owner needs root";
    const std::string original = Lines(300000, "\r");
    struct Case {
        const char* name;
        bool append;
    };
    for (const Case& c :
         {Case{"nobody else writes", false}, Case{"another program appends", true}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.drives.Write(u"c:\\log.txt", original);
        const fs::path file = engine.Host(u"c:\\log.txt");
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        int appended = 0;
        LinesWithAnIntruder lines(10, [&] {
            if (!c.append) return;
            const HeldOpen other(file, O_WRONLY | O_APPEND);
            appended =
                other.Fd() >= 0 ? static_cast<int>(::write(other.Fd(), "appended\r", 9)) : -1;
        });
        core::RewriteOutcome outcome{};
        {
            const WithoutLeaseRight unprivileged;
            ASSERT_TRUE(unprivileged.Ok());
            core::RewriteResult result =
                core::RewriteThroughBackup(engine.ctx, u"c:\\log.txt", lines);
            outcome = result.outcome;
        }
        EXPECT_EQ(engine.drives.Read(u"c:\\log.bak"), original);
        if (!c.append) {
            EXPECT_EQ(outcome, core::RewriteOutcome::Rewritten);
            EXPECT_EQ(engine.drives.Read(u"c:\\log.txt"), Crlf(original));
            continue;
        }
        ASSERT_EQ(appended, 9) << "a lease held the other program off: the test missed its path";
        EXPECT_EQ(outcome, core::RewriteOutcome::Failed);
        ASSERT_TRUE(engine.error.IsPending());
        EXPECT_NE(platform::TextToHostName(engine.error.Description()).find("別のプログラム"),
                  std::string::npos);
        EXPECT_NE(engine.drives.Read(u"c:\\log.txt").find("appended\r"), std::string::npos)
            << "the other program's record was overwritten";
    }
}

}  // namespace
