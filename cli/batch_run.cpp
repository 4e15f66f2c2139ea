// SPDX-License-Identifier: MIT
#include "cli/batch_run.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "cli/change_count.h"
#include "cli/entry_wording.h"
#include "cli/file_tree.h"
#include "cli/host_read.h"
#include "cli/kept_date.h"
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

// The last name of a drive path, as host bytes.
std::string HostNameOf(const std::u16string& drivePath) {
    const std::size_t slash = drivePath.rfind(u'\\');
    return platform::TextToHostName(drivePath.substr(slash + 1));
}

// A skipped file's detail: its backup, as a host path, and the sentence of the overwrite question
// that says it exists already.
std::string RefusalDetail(platform::FileSystem& fs, const std::u16string& path) {
    const std::u16string question = core::OverwriteQuestionText(core::BackupName(path));
    const std::size_t first = question.find(u'\n');
    const std::size_t second = question.find(u'\n', first + 1);
    std::string detail;
    try {
        detail = fs.ToHost(core::BackupName(path)) + " ";
    } catch (const PlatformError&) {
        // The sentence stands alone.
    }
    return detail + TextBytes(question.substr(first + 1, second - first - 1));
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

// What the operation of mode 1 or 2 would count in a file: the commands to swap, the lines to end
// (a UTF-16 file's by its 16-bit units).
std::uint64_t ChangesIn(const Options& options, platform::FirstBytesInput& file) {
    if (options.mode == Mode::Wrd) return CountLocateFixes(file);
    const auto mark = platform::ByteOrderMarkOf(file.First(platform::kByteOrderMarkSize));
    return mark ? CountUtf16LinesToEnd(file, *mark, options.lfEndsLines)
                : CountLinesToEnd(file, options.lfEndsLines);
}

// The refusal that the operation of `mode` gives a file of the text its first bytes mark, in the
// operation's own words: UTF-32 in every mode, UTF-16 in all but the newline conversion.
std::optional<std::u16string> TextRefusal(Mode mode, platform::FirstBytesInput& file,
                                          const std::u16string& path) {
    const std::string_view first = file.First(platform::kUtf32MarkSize);
    const char16_t* kind = nullptr;
    if (platform::IsUtf32Mark(first)) {
        kind = u"UTF-32";
    } else if (platform::ByteOrderMarkOf(first) && mode != Mode::Crlf) {
        kind = u"UTF-16";
    }
    if (kind == nullptr) return std::nullopt;
    if (mode == Mode::Headers) {
        return std::u16string(kind) + u" のテキストファイルは読み込めません。\n" +
               core::AsciiLower(path);
    }
    return std::u16string(kind) + u" のテキストファイルは変更できません。\n" + path;
}

// The change count at the end of the WRD fix's count line ("変更ﾌｧｲﾙ数: 1   変更数: 3").
std::optional<std::uint64_t> CommandsSwapped(const std::u16string& countLine) {
    constexpr std::u16string_view kLabel = u"変更数: ";
    const std::size_t at = countLine.rfind(kLabel);
    if (at == std::u16string::npos) return std::nullopt;
    std::uint64_t count = 0;
    bool digits = false;
    for (std::size_t i = at + kLabel.size(); i < countLine.size(); ++i) {
        if (countLine[i] < u'0' || countLine[i] > u'9') return std::nullopt;
        count = count * 10 + static_cast<std::uint64_t>(countLine[i] - u'0');
        digits = true;
    }
    return digits ? std::optional<std::uint64_t>(count) : std::nullopt;
}

// Works on the files through the engine, and derives each file's line from what the engine did:
// the file count before and after, the pending error, the questions and messages of the window
// services, and the header files' renames.
class EngineRun : public core::FileListObserver {
  public:
    EngineRun(const Options& options, core::BatchContext& ctx, TerminalUi& ui,
              WatchedFileSystem& fs, Report& report, ProgressLine& progress,
              const std::vector<Target>& targets, const std::vector<std::size_t>& indices,
              const std::vector<std::u16string>& paths)
        : options_(options),
          ctx_(ctx),
          ui_(ui),
          fs_(fs),
          report_(report),
          progress_(progress),
          targets_(targets),
          indices_(indices),
          paths_(paths) {}

    void BeforeFile(std::size_t index) override {
        const Target& target = targets_[indices_[index]];
        progress_.Show(index, indices_.size(), target.host);
        ReportBatchFailure();
        // The lines of the run count the files; the batch's 16-bit count would overflow over an
        // archive, so it only has to tell what this one file did.
        ctx_.State.FileCount = 0;
        fs_.TakeHeaderFiles();
        ui_.TakeEvents();
        // The lines to end are counted before the conversion, from the file as it is then:
        // afterwards the old bytes may be gone with the backup. The WRD fix shows its own count.
        changes_.reset();
        if (options_.keepDate) date_.Remember(target.host);
        if (options_.mode != Mode::Crlf) return;
        try {
            if (const auto file = OpenHostFile(target.host)) {
                platform::FirstBytesInput fromStart(*file);
                changes_ = ChangesIn(options_, fromStart);
            }
        } catch (const PlatformError&) {
            // The operation meets the same failure and reports it.
        }
    }

    void AfterFile(std::size_t index) override {
        const std::size_t changedBefore = report_.Count(Status::Changed);
        ReportFile(index);
        if (options_.keepDate && report_.Count(Status::Changed) > changedBefore) KeepDate(index);
    }

    void ReportFile(std::size_t index) {
        const Target& target = targets_[indices_[index]];
        const FileEvents events = ui_.TakeEvents();
        for (const std::u16string& header : fs_.TakeHeaderFiles()) {
            Line(Status::Created, target.host, (HostNameOf(header)));
        }
        const bool counted = ctx_.State.FileCount > 0;
        if (ctx_.Error.IsPending()) {
            Line(Status::Failed, target.host, TextBytes(ctx_.Error.Description()));
            ctx_.Error.Clear();
        } else if (events.notFound) {
            Line(Status::Failed, target.host, TextBytes(*events.notFound));
        } else if (events.refusedQuestion) {
            Line(Status::Skipped, target.host, RefusalDetail(fs_, paths_[index]));
        } else if (options_.mode == Mode::Headers) {
            if (!counted) report_.Counted(Status::Unchanged, target.host, 0);
        } else if (options_.mode == Mode::Wrd) {
            // Only a file in which a command was rewritten counts; any other is put back.
            const std::optional<std::uint64_t> swapped = CommandsSwapped(events.countLine);
            if (counted) {
                report_.Counted(Status::Changed, target.host, swapped);
            } else {
                report_.Counted(Status::Unchanged, target.host, 0);
            }
        } else if (counted && changes_ != std::uint64_t{0}) {
            // The conversion counts every file; one that had CR LF throughout keeps its bytes.
            report_.Counted(Status::Changed, target.host, changes_);
        } else {
            report_.Counted(Status::Unchanged, target.host, 0);
        }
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
    void KeepDate(std::size_t index) {
        if (const int err = date_.Restore()) {
            std::fprintf(stderr, "devezar-batch: %s: %s\n",
                         Escaped(targets_[indices_[index]].host).c_str(),
                         HostErrorText(err, language_).c_str());
            batchFailure_ = true;
        }
    }

    void Line(Status status, const std::string& host, const std::string& detail) {
        report_.Line(status, host, detail);
    }

    const Options& options_;
    core::BatchContext& ctx_;
    TerminalUi& ui_;
    WatchedFileSystem& fs_;
    Report& report_;
    ProgressLine& progress_;
    const std::vector<Target>& targets_;
    const std::vector<std::size_t>& indices_;
    const std::vector<std::u16string>& paths_;  // the drive paths, by the driver's index
    std::optional<std::uint64_t> changes_;
    KeptDate date_;
    Language language_ = LanguageOfEnvironment();
    bool batchFailure_ = false;
};

// What the operation would do to one file, read but never written. The file is read straight by
// its host path (the walk found it there); the lookups that decide what the operation would do
// (an existing backup, a header file's free name) go through the view, as the operation's do.
void Preview(const Options& options, WatchedFileSystem& fs, const std::u16string& outDir,
             const Target& target, Report& report) {
    const std::u16string& path = target.drive;
    const std::unique_ptr<platform::InputFile> file = OpenHostFile(target.host);
    if (!file) {
        report.Line(Status::Failed, target.host,
                    TextBytes(u"「" + path + u"」\nファイルが見つかりません。"));
        return;
    }
    // The operations refuse a text they have no rules for as their own steps come to it: the
    // header extraction at once, the rewrites after the check of the own backup name.
    platform::FirstBytesInput fromStart(*file);
    const auto refused = [&] {
        const auto refusal = TextRefusal(options.mode, fromStart, path);
        if (refusal) report.Line(Status::Failed, target.host, TextBytes(*refusal));
        return refusal.has_value();
    };
    if (options.mode == Mode::Headers) {
        if (refused()) return;
        const std::vector<std::u16string> blocks = FinishedHeaderBlocks(fromStart);
        for (const std::u16string& name : blocks) {
            const std::u16string header = core::ChooseHeaderTarget(fs, outDir, name);
            fs.Plan(header);
            report.Line(Status::Created, target.host, (HostNameOf(header)));
        }
        if (blocks.empty()) report.Counted(Status::Unchanged, target.host, 0);
        return;
    }
    const std::u16string backup = core::BackupName(path);
    if (core::AsciiLower(backup) == core::AsciiLower(path)) {
        report.Line(
            Status::Failed, target.host,
            TextBytes(u"バックアップファイルと同じ名前のファイルは変更できません。\n" + path));
        return;
    }
    if (refused()) return;
    if (!options.overwriteBackup && fs.IsPlainFile(backup)) {
        report.Line(Status::Skipped, target.host, RefusalDetail(fs, path));
        return;
    }
    const std::uint64_t changes = ChangesIn(options, fromStart);
    if (changes > 0) {
        report.Counted(Status::Changed, target.host, changes);
    } else {
        report.Counted(Status::Unchanged, target.host, 0);
    }
}

}  // namespace

int RunBatch(const Options& options, platform::FileSystem& host, const Terminal& terminal) {
    WatchedFileSystem fs(host);
    const std::u16string outDir = OutputDirectory(options, fs);
    std::vector<Target> targets = Targets(options, fs);

    ProgressLine progress(terminal.err, terminal.progress);
    Report report(terminal.out, options.quiet, options.json, progress);
    bool batchFailure = false;

    if (options.dryRun) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Target& target = targets[i];
            progress.Show(i, targets.size(), target.host);
            if (!IsFile(target)) {
                ReportUnworked(report, target, terminal.language);
                continue;
            }
            try {
                Preview(options, fs, outDir, target, report);
            } catch (const PlatformError& error) {
                report.Line(Status::Failed, target.host, TextBytes(error.description()));
            }
        }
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
        state.LfEndsLines = options.lfEndsLines;
        TerminalUi ui(state, options.keepBackup, options.overwriteBackup, outDir);
        platform::PendingError error;
        core::BatchContext ctx{state, ui, fs, error};
        EngineRun run(options, ctx, ui, fs, report, progress, targets, indices, paths);
        core::FileListBatch(ctx, paths, run);
        run.ReportBatchFailure();
        batchFailure = run.BatchFailure() || ui.BatchFailureReported();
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
