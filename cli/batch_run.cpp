// SPDX-License-Identifier: MIT
#include "cli/batch_run.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "cli/change_count.h"
#include "cli/file_tree.h"
#include "cli/host_read.h"
#include "cli/interrupted_file.h"
#include "cli/progress_line.h"
#include "cli/report.h"
#include "cli/terminal_ui.h"
#include "cli/watched_file_system.h"
#include "core/backup_name.h"
#include "core/file_list_batch.h"
#include "core/header_target.h"
#include "core/overwrite_question.h"
#include "core/path_shape.h"
#include "core/text_rules.h"
#include "platform/byte_order_mark.h"
#include "platform/errors.h"
#include "platform/first_bytes_input.h"
#include "platform/interrupts.h"
#include "platform/name_pattern.h"

namespace cli {

namespace {

using platform::PlatformError;

struct Target {
    std::string host;
    std::u16string drive;    // empty when the host path has no drive-letter form
    std::u16string problem;  // why the walk gave no file here
};

// The last name of a drive path, as host bytes.
std::string HostNameOf(const std::u16string& drivePath) {
    const std::size_t slash = drivePath.rfind(u'\\');
    return platform::TextToHostName(drivePath.substr(slash + 1));
}

// A skipped file's detail: its backup, as a host path, and the sentence of the overwrite question
// that says it exists already.
std::string RefusalDetail(const core::FileResult& result) {
    const std::u16string question = core::OverwriteQuestionText(u"");
    const std::size_t first = question.find(u'\n');
    const std::size_t second = question.find(u'\n', first + 1);
    std::string detail;
    if (result.backup && !result.backup->host.empty())
        detail = ShownPath(result.backup->host) + " ";
    return detail + OneLine(question.substr(first + 1, second - first - 1));
}

std::u16string OutputDirectory(const Options& options, platform::FileSystem& fs) {
    if (!options.outDir) return {};
    char* real = ::realpath(options.outDir->c_str(), nullptr);
    struct stat st {};
    const bool isDirectory = real != nullptr && ::stat(real, &st) == 0 && S_ISDIR(st.st_mode);
    const std::string resolved = real != nullptr ? std::string(real) : std::string();
    std::free(real);
    if (!isDirectory) throw UsageError("-o " + *options.outDir + ": not a directory");
    return core::WithBackslash(fs.FromHost(resolved));
}

std::vector<Target> Targets(const Options& options, platform::FileSystem& fs) {
    const NameFilter wanted = [&](const std::string& hostName) {
        const std::u16string name = platform::HostNameToText(hostName);
        for (const std::u16string& pattern : options.patterns) {
            if (platform::MatchesPattern(pattern, name)) return true;
        }
        return false;
    };
    std::vector<TreeEntry> entries = GatherFiles(options.paths, options.recursive, wanted);
    std::vector<Target> targets;
    targets.reserve(entries.size());
    for (TreeEntry& entry : entries) {
        Target target{std::move(entry.host), {}, std::move(entry.problem)};
        if (target.problem.empty()) {
            try {
                target.drive = fs.FromHost(target.host);
            } catch (const PlatformError& error) {
                target.problem = error.description();
            }
        }
        targets.push_back(std::move(target));
        entry = TreeEntry();
    }
    return targets;
}

// The header extraction's refusal of a text its first bytes mark as UTF-16 or UTF-32, in the
// operation's own words.
std::optional<std::u16string> HeaderTextRefusal(platform::FirstBytesInput& file,
                                                const std::u16string& path) {
    const std::string_view first = file.First(platform::kUtf32MarkSize);
    const char16_t* kind = nullptr;
    if (platform::IsUtf32Mark(first)) {
        kind = u"UTF-32";
    } else if (platform::ByteOrderMarkOf(first)) {
        kind = u"UTF-16";
    }
    if (kind == nullptr) return std::nullopt;
    return std::u16string(kind) + u" のテキストファイルは読み込めません。\n" +
           core::AsciiLower(path);
}

// Works on the files through the engine (or, for a dry run, has it decide on each), and reports
// each file from the result value the file step hands over.
class EngineRun : public core::FileListObserver {
  public:
    EngineRun(core::BatchContext& ctx, TerminalUi& ui, WatchedFileSystem& fs, Report& report,
              ProgressLine& progress, const std::vector<Target>& targets,
              const std::vector<std::size_t>& indices)
        : ctx_(ctx),
          ui_(ui),
          fs_(fs),
          report_(report),
          progress_(progress),
          targets_(targets),
          indices_(indices) {}

    void BeforeFile(std::size_t index) override {
        const Target& target = targets_[indices_[index]];
        progress_.Show(index, indices_.size(), ShownPath(target.host));
        ReportBatchFailure();
        // The lines of the run count the files; the batch's 16-bit count would overflow over an
        // archive, so it only has to tell what this one file did.
        ctx_.State.FileCount = 0;
    }

    void AfterFile(std::size_t index, const core::FileResult& result) override {
        const std::string& host = targets_[indices_[index]].host;
        ui_.TakeEvents();
        fs_.TakeHeaderFiles();
        for (const core::FilePath& header : result.headerFiles) {
            Line(Status::Created, host, ShownPath(HostNameOf(header.drive)));
        }
        // The file a signal came in: its own line says so; the batch ends after it.
        if (platform::InterruptSignal() != 0 && ReportInterruptedFile(report_, result, host)) {
            ctx_.Error.Clear();
            return;
        }
        switch (result.status) {
            case core::FileStatus::Failed:
                for (const core::FileFailure& failure : result.failures) {
                    Line(Status::Failed, host, OneLine(failure.description));
                }
                break;
            case core::FileStatus::Ignored:
                Line(Status::Ignored, host, OneLine(result.failures.front().description));
                break;
            case core::FileStatus::Skipped:
                Line(Status::Skipped, host, RefusalDetail(result));
                break;
            case core::FileStatus::Created:
                break;
            case core::FileStatus::Changed:
                Line(Status::Changed, host, std::to_string(result.changes));
                break;
            case core::FileStatus::Unchanged:
                Line(Status::Unchanged, host, "0");
                break;
        }
        // The value holds the file's failures; the pending error must not carry them on.
        ctx_.Error.Clear();
    }

    // A failure that belongs to no file (the preparation, the end of the batch).
    void ReportBatchFailure() {
        if (!ctx_.Error.IsPending()) return;
        std::fprintf(stderr, "devezar-batch: %s\n", OneLine(ctx_.Error.Description()).c_str());
        ctx_.Error.Clear();
        batchFailure_ = true;
    }

    bool BatchFailure() const { return batchFailure_; }

  private:
    void Line(Status status, const std::string& host, const std::string& detail) {
        report_.Line(status, host, detail);
    }

    core::BatchContext& ctx_;
    TerminalUi& ui_;
    WatchedFileSystem& fs_;
    Report& report_;
    ProgressLine& progress_;
    const std::vector<Target>& targets_;
    const std::vector<std::size_t>& indices_;
    bool batchFailure_ = false;
};

// What the header extraction would make of one log, read but never written. The log is read
// straight by its host path (the walk found it there); the lookups that choose a header file's
// free name go through the view, as the operation's do.
void PreviewHeaders(WatchedFileSystem& fs, const std::u16string& outDir, const Target& target,
                    Report& report) {
    const std::u16string& path = target.drive;
    const std::unique_ptr<platform::InputFile> file = OpenHostFile(target.host);
    if (!file) {
        report.Line(Status::Failed, target.host,
                    OneLine(u"「" + path + u"」\nファイルが見つかりません。"));
        return;
    }
    platform::FirstBytesInput fromStart(*file);
    if (const auto refusal = HeaderTextRefusal(fromStart, path)) {
        report.Line(Status::Failed, target.host, OneLine(*refusal));
        return;
    }
    const std::vector<std::u16string> blocks = FinishedHeaderBlocks(fromStart);
    // A name the view refuses to create (a device name, a sign) fails in the run when the block's
    // file is renamed to it; the run lists such failures after the header files it made.
    std::vector<std::u16string> refused;
    for (const std::u16string& name : blocks) {
        const std::u16string header = core::ChooseHeaderTarget(fs, outDir, name);
        if (platform::IsForbiddenName(header.substr(header.rfind(u'\\') + 1))) {
            refused.push_back(
                PlatformError(platform::ErrorNumber::BadFileName, header).description());
            continue;
        }
        fs.Plan(header);
        report.Line(Status::Created, target.host, ShownPath(HostNameOf(header)));
    }
    for (const std::u16string& failure : refused) {
        report.Line(Status::Failed, target.host, OneLine(failure));
    }
    if (blocks.empty()) report.Line(Status::Unchanged, target.host, "0");
}

void PreviewHeaderLogs(WatchedFileSystem& fs, const std::u16string& outDir,
                       const std::vector<Target>& targets, Report& report, ProgressLine& progress) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (platform::InterruptSignal() != 0) return;
        const Target& target = targets[i];
        progress.Show(i, targets.size(), ShownPath(target.host));
        if (!target.problem.empty()) {
            report.Line(Status::Failed, target.host, OneLine(target.problem));
            continue;
        }
        try {
            PreviewHeaders(fs, outDir, target, report);
        } catch (const PlatformError& error) {
            report.Line(Status::Failed, target.host, OneLine(error.description()));
        }
    }
}

}  // namespace

int RunBatch(const Options& options, platform::FileSystem& host, const Terminal& terminal) {
    WatchedFileSystem fs(host);
    const std::u16string outDir = OutputDirectory(options, fs);
    std::vector<Target> targets = Targets(options, fs);
    // From the first file on, a signal stops the batch at a safe point, and the report is
    // completed before the program ends by it (cli/main.cpp). Before that, nothing has been
    // touched or said, and a signal ends the program at once.
    platform::RecordInterrupts();
    platform::RecordBrokenPipe();
    platform::RecordLeaseBreaks();

    ProgressLine progress(terminal.err, terminal.progress);
    Report report(terminal.out, options.quiet, progress);
    bool batchFailure = false;

    if (options.dryRun && options.mode == Mode::Headers) {
        PreviewHeaderLogs(fs, outDir, targets, report, progress);
    } else {
        // The files the walk could not give are reported first: they are known before any file
        // is touched.
        std::vector<std::size_t> indices;
        std::vector<std::u16string> paths;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i].problem.empty()) {
                indices.push_back(i);
                // The driver's list holds the drive paths from here on; one copy of each name.
                paths.push_back(std::move(targets[i].drive));
            } else {
                report.Line(Status::Failed, targets[i].host, OneLine(targets[i].problem));
            }
        }
        core::RunState state;
        state.Mode = static_cast<std::int16_t>(options.mode);
        TerminalUi ui(state, options.keepBackup, options.overwriteBackup, outDir);
        platform::PendingError error;
        core::BatchContext ctx{state, ui, fs, error};
        // A dry run takes the run's every step up to the first that would write, so it decides
        // by the same rules; the terminal finds an unchanged file before asking about it.
        ctx.Rules.dryRun = options.dryRun;
        ctx.Rules.unchangedFirst = true;
        ctx.Rules.binaryAllowed = options.force;
        EngineRun run(ctx, ui, fs, report, progress, targets, indices);
        core::FileListBatch(ctx, paths, run);
        run.ReportBatchFailure();
        batchFailure = run.BatchFailure() || ui.BatchFailureReported();
    }
    if (report.Closed()) {
        // The reader has gone: nothing more goes to it, one line tells the terminal why the
        // batch stopped.
        progress.Clear();
        std::fprintf(terminal.err, "devezar-batch: the standard output was closed; stopped\n");
        return kExitSomeNotHandled;
    }
    report.Summary(targets.size());
    // A report that did not reach its reader must not end as a success.
    if (std::fflush(terminal.out) != 0 || std::ferror(terminal.out) != 0) {
        std::fprintf(terminal.err, "devezar-batch: the report could not be written\n");
        return kExitSomeNotHandled;
    }
    return report.AllHandled() && !batchFailure ? kExitAllHandled : kExitSomeNotHandled;
}

}  // namespace cli
