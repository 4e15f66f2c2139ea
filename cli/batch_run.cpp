// SPDX-License-Identifier: MIT
#include "cli/batch_run.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>

#include "cli/change_count.h"
#include "cli/entry_wording.h"
#include "cli/file_tree.h"
#include "cli/group_limits.h"
#include "cli/host_read.h"
#include "cli/interrupted_file.h"
#include "cli/kept_date.h"
#include "cli/progress_line.h"
#include "cli/report.h"
#include "cli/result_wording.h"
#include "cli/standard_input_log.h"
#include "cli/terminal_ui.h"
#include "cli/watched_file_system.h"
#include "core/backup_name.h"
#include "core/file_list_batch.h"
#include "core/grouped_file_list_batch.h"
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
    TreeEntry entry;         // why the walk gave no file here, when its reason is not None
    std::u16string problem;  // else why the file has no drive-letter form
};

bool IsFile(const Target& target) {
    return target.entry.reason == EntryReason::None && target.problem.empty();
}

// The line of a path the walk gave no file for, passed over, or that has no drive-letter form.
void ReportUnworked(Report& report, const Target& target, Language language) {
    if (target.entry.reason != EntryReason::None) {
        FileLine line = LineOfEntry(target.entry, language);
        line.host = target.host;
        report.Line(line);
    } else {
        report.Line(
            FileLine{Status::Failed, target.host, TextBytes(target.problem), "host-error", {}});
    }
}

// The last name of a drive path, as host bytes.
std::string HostNameOf(const std::u16string& drivePath) {
    const std::size_t slash = drivePath.rfind(u'\\');
    return platform::TextToHostName(drivePath.substr(slash + 1));
}

std::u16string OutputDirectory(const Options& options, platform::FileSystem& fs) {
    if (!options.outDir) return {};
    char* real = ::realpath(options.outDir->c_str(), nullptr);
    struct stat st {};
    const bool isDirectory = real != nullptr && ::stat(real, &st) == 0 && S_ISDIR(st.st_mode);
    const std::string resolved = real != nullptr ? std::string(real) : std::string();
    std::free(real);
    if (!isDirectory) {
        throw UsageError({"-o " + *options.outDir + ": not a directory",
                          "-o " + *options.outDir + ": ディレクトリではありません"});
    }
    return core::WithBackslash(fs.FromHost(resolved));
}

std::vector<Target> Targets(const Options& options, platform::FileSystem& fs) {
    WalkRules rules;
    rules.recursive = options.recursive;
    rules.hidden = options.hidden;
    rules.excludes = options.excludes;
    rules.wanted = [&](const std::string& hostName) {
        const std::u16string name = platform::HostNameToText(hostName);
        for (const std::u16string& pattern : options.patterns) {
            if (platform::MatchesPattern(pattern, name)) return true;
        }
        return false;
    };
    std::vector<TreeEntry> entries = GatherFiles(options.paths, rules);
    std::vector<Target> targets;
    targets.reserve(entries.size());
    for (TreeEntry& entry : entries) {
        Target target{std::move(entry.host), {}, {}, {}};
        target.entry.reason = entry.reason;
        target.entry.error = entry.error;
        if (entry.reason == EntryReason::None) {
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

// The header extraction's refusal of a text its first bytes mark as UTF-16 or UTF-32, as the
// operation words it.
std::optional<core::FileFailure> HeaderTextRefusal(platform::FirstBytesInput& file,
                                                   const Target& target) {
    const std::string_view first = file.First(platform::kUtf32MarkSize);
    const bool utf32 = platform::IsUtf32Mark(first);
    if (!utf32 && !platform::ByteOrderMarkOf(first)) return std::nullopt;
    return core::FileFailure{platform::ErrorNumber::PathFileAccess,
                             utf32 ? core::Reason::Utf32Refused : core::Reason::Utf16Refused,
                             std::u16string(utf32 ? u"UTF-32" : u"UTF-16") +
                                 u" のテキストファイルは読み込めません。\n" +
                                 core::AsciiLower(target.drive),
                             {{target.drive, target.host}}};
}

// The run's failure for a block whose header file gets a name the view refuses: the log, and the
// header file as the host would have spelt it.
core::FileFailure RefusedHeaderName(platform::FileSystem& fs, const Target& target,
                                    const std::u16string& header) {
    core::FilePath file{header, {}};
    try {
        file.host = fs.ToHost(header);
    } catch (const PlatformError&) {
        file.host.clear();
    }
    return {platform::ErrorNumber::BadFileName,
            core::Reason::Failure,
            PlatformError(platform::ErrorNumber::BadFileName, header).description(),
            {{target.drive, target.host}, std::move(file)}};
}

// Works on the files through the engine (or, for a dry run, has it decide on each), and reports
// each file from the result value the file step hands over.
class ReportedBatch : public core::FileListObserver {
  public:
    ReportedBatch(const Options& options, Language language, core::BatchContext& ctx,
                  TerminalUi& ui, WatchedFileSystem& fs, Report& report, ProgressLine& progress,
                  const std::vector<Target>& targets, const std::vector<std::size_t>& indices)
        : options_(options),
          language_(language),
          ctx_(ctx),
          ui_(ui),
          fs_(fs),
          report_(report),
          progress_(progress),
          targets_(targets),
          indices_(indices) {}

    void BeforeFile(std::size_t index) override {
        // The lines of the files reported since the last one began: a group's, which has ended.
        report_.SendLines();
        const Target& target = targets_[indices_[index]];
        progress_.Show(index, indices_.size(), target.host);
        ReportBatchFailure();
        if (options_.keepDate) dates_[index].Remember(target.host);
        // The lines of the run count the files; the batch's 16-bit count would overflow over an
        // archive, so it only has to tell what this one file did.
        ctx_.State.FileCount = 0;
    }

    void AfterFile(std::size_t index, const core::FileResult& result) override {
        const std::string& host = targets_[indices_[index]].host;
        ui_.TakeEvents();
        fs_.TakeHeaderFiles();
        // The file a signal came in: its own line says so; the batch ends after it.
        if (platform::InterruptSignal() != 0 && ReportInterruptedFile(report_, result, host)) {
            ctx_.Error.Clear();
            return;
        }
        for (const FileLine& line : LinesOfResult(result, host, language_)) report_.Line(line);
        // The value holds the file's failures; the pending error must not carry them on.
        ctx_.Error.Clear();
        if (options_.keepDate && result.status == core::FileStatus::Changed && !options_.dryRun)
            KeepDate(index, host);
        dates_.erase(index);
    }

    // A failure that belongs to no file (the preparation, the end of the batch).
    void ReportBatchFailure() {
        if (!ctx_.Error.IsPending()) return;
        std::fprintf(stderr, "devezar-batch: %s\n",
                     Escaped(TextBytes(ctx_.Error.Description())).c_str());
        ctx_.Error.Clear();
        batchFailure_ = true;
    }

    bool BatchFailure() const { return batchFailure_; }

  private:
    // A converted file whose date could not be given back is converted all the same; the run
    // says so and does not end as a success.
    void KeepDate(std::size_t index, const std::string& host) {
        const auto date = dates_.find(index);
        if (date == dates_.end()) return;
        if (const int err = date->second.Restore()) {
            std::fprintf(stderr, "devezar-batch: %s: %s\n", Escaped(host).c_str(),
                         HostErrorText(err, language_).c_str());
            batchFailure_ = true;
        }
    }

    const Options& options_;
    Language language_;
    core::BatchContext& ctx_;
    TerminalUi& ui_;
    WatchedFileSystem& fs_;
    Report& report_;
    ProgressLine& progress_;
    const std::vector<Target>& targets_;
    const std::vector<std::size_t>& indices_;
    // A grouped batch begins every file of a group before it reports the first.
    std::unordered_map<std::size_t, KeptDate> dates_;
    bool batchFailure_ = false;
};

// What the header extraction would make of one log, read but never written. The log is read
// straight by its host path (the walk found it there); the lookups that choose a header file's
// free name go through the view, as the operation's do.
void PreviewHeaders(WatchedFileSystem& fs, const std::u16string& outDir, const Target& target,
                    Report& report, Language language) {
    const std::unique_ptr<platform::InputFile> file = OpenHostFile(target.host);
    if (!file) {
        report.Line(FileLine{Status::Failed,
                             target.host,
                             Wording{"file not found", "ファイルが見つかりません。"}.In(language),
                             "not-found",
                             {}});
        return;
    }
    platform::FirstBytesInput fromStart(*file);
    if (const auto refusal = HeaderTextRefusal(fromStart, target)) {
        report.Line(FileLine{Status::Failed,
                             target.host,
                             FailureDetail(*refusal, language),
                             ReasonCode(refusal->reason),
                             {}});
        return;
    }
    const std::vector<std::u16string> blocks = FinishedHeaderBlocks(fromStart);
    // A name the view refuses to create (a device name, a sign) fails in the run when the block's
    // file is renamed to it; the run lists such failures after the header files it made.
    std::vector<std::u16string> refused;
    for (const std::u16string& name : blocks) {
        const std::u16string header = core::ChooseHeaderTarget(fs, outDir, name);
        if (platform::IsForbiddenName(header.substr(header.rfind(u'\\') + 1))) {
            refused.push_back(header);
            continue;
        }
        fs.Plan(header);
        report.Line(Status::Created, target.host, HostNameOf(header));
    }
    for (const std::u16string& header : refused) {
        const core::FileFailure worded = RefusedHeaderName(fs, target, header);
        report.Line(FileLine{Status::Failed,
                             target.host,
                             FailureDetail(worded, language),
                             ReasonCode(worded.reason),
                             {}});
    }
    if (blocks.empty()) report.Counted(Status::Unchanged, target.host, 0);
}

void PreviewHeaderLogs(WatchedFileSystem& fs, const std::u16string& outDir,
                       const std::vector<Target>& targets, Report& report, ProgressLine& progress,
                       Language language) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (platform::InterruptSignal() != 0) return;
        const Target& target = targets[i];
        progress.Show(i, targets.size(), target.host);
        if (!IsFile(target)) {
            ReportUnworked(report, target, language);
            continue;
        }
        try {
            PreviewHeaders(fs, outDir, target, report, language);
        } catch (const PlatformError& error) {
            report.Line(FileLine{
                Status::Failed, target.host, TextBytes(error.description()), "failure", {}});
        }
    }
}

}  // namespace

int RunBatch(const Options& given, platform::FileSystem& host, const Terminal& terminal) {
    WatchedFileSystem fs(host);
    const std::u16string outDir = OutputDirectory(given, fs);
    // headers -: the log on the standard input, as a file of its own for the run.
    std::unique_ptr<StandardInputLog> standardInput;
    Options options = given;
    if (options.filter) {
        try {
            standardInput = std::make_unique<StandardInputLog>(0);
        } catch (const PlatformError& error) {
            std::fprintf(terminal.err, "devezar-batch: %s\n",
                         Escaped(TextBytes(error.description())).c_str());
            return kExitSomeNotHandled;
        }
        options.paths = {standardInput->Path()};
    }
    std::vector<Target> targets = Targets(options, fs);
    // From the first file on, a signal stops the batch at a safe point, and the report is
    // completed before the program ends by it (cli/main.cpp). Before that, nothing has been
    // touched or said, and a signal ends the program at once.
    platform::RecordInterrupts();
    platform::RecordBrokenPipe();
    platform::RecordLeaseBreaks();

    ProgressLine progress(terminal.err, terminal.progress);
    Report report(terminal.out, options.quiet, options.json, progress);
    if (standardInput) report.ShowAs(standardInput->Path(), "-");
    bool batchFailure = false;

    if (options.dryRun && options.mode == Mode::Headers) {
        PreviewHeaderLogs(fs, outDir, targets, report, progress, terminal.language);
    } else {
        // The files the walk could not give are reported first: they are known before any file
        // is touched.
        std::vector<std::size_t> indices;
        std::vector<std::u16string> paths;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (IsFile(targets[i])) {
                indices.push_back(i);
                // The driver's list holds the drive paths from here on; one copy of each name.
                paths.push_back(std::move(targets[i].drive));
            } else {
                ReportUnworked(report, targets[i], terminal.language);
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
        ctx.Rules.lfEndsLines = options.lfEndsLines;
        ctx.Rules.passOverLfFiles = !options.lfEndsLines;
        ReportedBatch run(options, terminal.language, ctx, ui, fs, report, progress, targets,
                          indices);
        // The rewrites of a real run are made durable a group of files at a time: nothing is
        // asked between two files here, and a sync of each file would cost more than its
        // conversion. Header files are synced together by their output directory already.
        if (!options.dryRun && options.mode != Mode::Headers) {
            report.HoldLines();
            core::GroupedFileListBatch(ctx, paths, run, GroupLimitsOfProcess());
            report.SendLines();
        } else {
            core::FileListBatch(ctx, paths, run);
        }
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
