// SPDX-License-Identifier: MIT
#include "core/backed_up_rewrite.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/backup_name.h"
#include "core/continuing_ui.h"
#include "core/durability_group.h"
#include "core/exception_error.h"
#include "core/file_record.h"
#include "core/file_rules.h"
#include "core/overwrite_question.h"
#include "core/pass_through_line.h"
#include "core/put_back.h"
#include "core/safe_point_output.h"
#include "core/text_rules.h"
#include "platform/ascii_case.h"
#include "platform/byte_order_mark.h"
#include "platform/interrupts.h"
#include "platform/text_lines.h"
#include "platform/utf16_lines.h"

namespace core {

namespace {

using platform::ContinueOnError;
using platform::ErrorNumber;
using platform::PlatformError;

constexpr std::u16string_view kReplacedMeanwhile =
    u"変更中に別のファイルがこの名前に置かれました。その内容は変えていません。";

// Reads no further than `limit` bytes of `input`, which is left just there.
class BoundedInput : public platform::InputFile {
  public:
    BoundedInput(platform::InputFile& input, std::uint64_t limit) : input_(input), left_(limit) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        if (left_ == 0) return 0;
        const std::size_t got =
            input_.Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, left_)));
        left_ -= got;
        return got;
    }

  private:
    platform::InputFile& input_;
    std::uint64_t left_;
};

// The padding after the content, byte for byte and with no line end of its own.
template <typename Writer>
void MovePadding(platform::InputFile& input, Writer& writer) {
    // Left uninitialised (and kept for the next file, as every block is): most files have no
    // padding, and their rewrite should not pay for clearing a buffer that nothing is read into.
    platform::ByteBlock buffer(std::size_t{1} << 16);
    for (;;) {
        const std::size_t got = input.Read(buffer.data(), buffer.size());
        if (got == 0) break;
        writer.WritePiece(std::string_view(buffer.data(), got));
    }
}

// After an open for writing refused for permission: the file opened to read, when the opened file
// says this process may not write it. False when that is not the reason (or the file cannot be
// read either): the refusal is then reported as it is.
bool OpenedToReadForWriteAccess(BatchContext& ctx, const std::u16string& FName,
                                RewriteResult& result) {
    try {
        std::unique_ptr<platform::OpenedFile> file = ctx.Fs.OpenFile(FName);
        if (file->WriteAccess() == 0) return false;
        result.file = std::move(file);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

// The file is opened for reading and writing at once. One this process may not write is opened to
// be read instead: the rules still read it, and the write rules refuse it only when it needs a
// change, so that a file converted already is unchanged rather than failed, as the dry run
// foretells. A dry run writes nothing and holds no lease: it opens every file to read.
bool OpenedForRewrite(BatchContext& ctx, const std::u16string& FName, RewriteResult& result) {
    try {
        result.file = ctx.Rules.dryRun ? ctx.Fs.OpenFile(FName) : ctx.Fs.OpenForRewrite(FName);
        return true;
    } catch (const PlatformError& error) {
        if (error.number() == ErrorNumber::PermissionDenied &&
            OpenedToReadForWriteAccess(ctx, FName, result)) {
            return true;
        }
        if (error.number() == ErrorNumber::FileAlreadyOpen) {
            Refuse(ctx, Reason::InUse, error);
        } else {
            ctx.Error.Set(error);
        }
        return false;
    }
}

// A stop that comes before the copy leaves the file as it is, without a backup: an interrupted
// batch simply ends before it; a broken lease means another program wants the file now.
bool StoppedBeforeCopy(BatchContext& ctx, const platform::OpenedFile& file,
                       const std::u16string& FName) {
    if (platform::InterruptSignal() == 0 && !file.ClaimedByAnother()) return false;
    if (platform::InterruptSignal() == 0) Refuse(ctx, Reason::OpenedMeanwhile, StopError(FName));
    return true;
}

// Another program that wrote the file during its rewrite (one that holds it open without a lease
// to tell us) wrote into a file that was being overwritten: what it wrote is in the file alone, so
// the file stays as it is, the rewrite's part and the other program's, and the backup keeps the
// old content.
bool ChangedByAnother(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                      const std::u16string& backup) {
    bool changed = false;
    if (!ContinueOnError(ctx.Error, [&] { changed = file.ChangedMeanwhile(); })) return true;
    if (changed) {
        Refuse(ctx, Reason::WrittenMeanwhile,
               PlatformError(ErrorNumber::PathFileAccess,
                             u"変更中に別のプログラムがこのファイルに書き込みました。",
                             FName +
                                 u"\nファイルはそのままにしてあります。元の内容はバックアッ"
                                 u"プファイルに残っています: " +
                                 backup),
               {backup});
    }
    return changed;
}

// A rewrite in a group leaves its sync to the group's (core/durability_group.h).
template <typename Writer>
void FinishWriter(Writer& writer, bool syncLater) {
    if (syncLater) {
        writer.FinishUnsynced();
    } else {
        writer.Finish();
    }
}

// The blocks of a rewrite are about the size of the file, up to the readers' usual block: a small
// file is still read and written in one piece each, and its rewrite does not allocate two blocks
// of a mebibyte (nor have the allocator tidy up after them) for a few hundred bytes. The written
// text is at most twice the read one (a CR that gains its LF).
struct RewriteBlocks {
    explicit RewriteBlocks(std::uint64_t fileSize)
        : read(Clamped(fileSize + 1)), write(Clamped(2 * fileSize + 2)) {}
    std::size_t read;
    std::size_t write;

  private:
    // Whole pages, so that a block also holds whole units of UTF-16.
    static std::size_t Clamped(std::uint64_t bytes) {
        constexpr std::uint64_t kPage = 4096;
        const std::uint64_t capped =
            std::min<std::uint64_t>(bytes, platform::LineReader::kDefaultBlock);
        return static_cast<std::size_t>((capped + kPage - 1) / kPage * kPage);
    }
};

// A handler that ends lines has its lines read from the content alone; the padding follows them.
void MoveCp932Lines(platform::InputFile& input, platform::OutputFile& output, LineHandler& handler,
                    ProgressMetric& metric, const TextScan& scan, bool syncLater) {
    const RewriteBlocks blocks(scan.size);
    platform::LineWriter writer(output, blocks.write);
    {
        BoundedInput content(input, handler.EndsLines() ? scan.contentEnd : UINT64_MAX);
        platform::LineReader reader(content, blocks.read);
        while (handler.MoveLine(reader, writer, metric)) metric.Update();
    }
    MovePadding(input, writer);
    metric.Finish();
    FinishWriter(writer, syncLater);
}

void MoveUtf16Lines(platform::InputFile& input, platform::OutputFile& output,
                    platform::ByteOrder order, Utf16PassThroughLines& lines, ProgressMetric& metric,
                    const TextScan& scan, bool syncLater) {
    const RewriteBlocks blocks(scan.size);
    platform::Utf16LineWriter writer(output, order, blocks.write);
    {
        BoundedInput content(input, scan.contentEnd);
        platform::Utf16LineReader reader(content, order, blocks.read);
        while (lines.MoveLine(reader, writer, metric)) metric.Update();
    }
    MovePadding(input, writer);
    metric.Finish();
    FinishWriter(writer, syncLater);
}

// Whether the file needs the rewrite: a handler that ends lines knows it from the reading of the
// rules, another reads the file itself; a UTF-16 file is rewritten by its 16-bit lines.
bool NeedsChange(BatchContext& ctx, LineHandler& handler, platform::OpenedFile& file, bool utf16,
                 const TextScan& scan, ProgressMetric& metric, bool& changes) {
    if (handler.EndsLines()) {
        changes = scan.linesToEnd > 0;
        return true;
    }
    changes = true;
    return utf16 || ContinueOnError(ctx.Error, [&] { changes = handler.Changes(file, metric); });
}

// The backup stays on disk; one that could not be given the original's group, access list or
// attributes is kept private rather than readable by more people than the original: worth telling
// the user.
void NoteBackup(BatchContext& ctx, platform::OpenedFile& copy, const std::u16string& backup) {
    NoteBackupKept(ctx, backup, copy.MadeAtHost());
    if (copy.AccessNotCopied().Any()) {
        NoteRemark(
            ctx, NoteKind::BackupKeptPrivate,
            u"グループ・アクセス制御リスト・拡張属性を写せなかったため、バックアップは所有者だけが"
            u"読めるようにしてあります。",
            backup);
    }
}

// Whether the rewritten file still has its name and only this program's bytes. A file renamed
// over it or a link put at its name meanwhile took the name: what is there now is another
// program's and stays as it is, and the backup is all that holds the old content.
bool StillItsOwn(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                 const std::u16string& backup) {
    bool stillThere = false;
    if (!ContinueOnError(ctx.Error, [&] { stillThere = file.IsSameFileAs(FName); })) return false;
    if (!stillThere) {
        Refuse(ctx, Reason::ReplacedMeanwhile,
               PlatformError(ErrorNumber::PathFileAccess, std::u16string(kReplacedMeanwhile),
                             FName + u"\n元の内容はバックアップファイルに残っています: " + backup),
               {backup});
        return false;
    }
    return !ChangedByAnother(ctx, file, FName, backup);
}

// The rewrite from its backup on: `result` holds the file and its copy, which is a backup on
// stable storage by now (synced by the copy itself or by the group's sync).
RewriteResult RewriteFromBackup(BatchContext& ctx, const std::u16string& FName,
                                LineHandler& handler, Utf16PassThroughLines* utf16Lines,
                                ProgressMetric& metric, RewriteResult result) {
    platform::OpenedFile& file = *result.file;
    platform::OpenedFile& copy = *result.copy;
    const std::u16string& backup = result.backup;
    const std::optional<platform::ByteOrder> mark = result.mark;
    // In a group the rewrite is made durable by the group's second sync.
    const bool syncLater = ctx.Group != nullptr;
    NoteBackup(ctx, copy, backup);

    // From here on the backup exists and is never deleted because of a failure.
    result.outcome = RewriteOutcome::Failed;
    std::unique_ptr<platform::InputFile> input;
    std::unique_ptr<platform::OutputFile> output;
    try {
        input = copy.ReadFromStart();
        output = std::make_unique<SafePointOutput>(file.RewriteInPlace(), FName, file);
    } catch (const PlatformError& error) {
        ctx.Error.Set(WithNote(
            error, u"ファイルは変更していません。同じ内容のバックアップが残っています: " + backup));
        return result;
    }

    // The file is overwritten from here; its content lives in the backup until the rewrite is on
    // disk. Whatever ends the rewrite early ends this file only: it is put back, and the batch
    // goes on.
    try {
        if (mark) {
            MoveUtf16Lines(*input, *output, *mark, *utf16Lines, metric, result.scan, syncLater);
        } else {
            handler.ReadsFrom(copy);
            MoveCp932Lines(*input, *output, handler, metric, result.scan, syncLater);
        }
    } catch (const PlatformError& error) {
        output.reset();
        input.reset();
        // Putting back would overwrite what another program wrote meanwhile.
        if (!ChangedByAnother(ctx, file, FName, backup)) {
            PutBackFromBackup(ctx, file, copy, error);
            if (file.ClaimedByAnother() && platform::InterruptSignal() == 0) {
                NoteReasonOfLast(ctx, Reason::OpenedMeanwhile);
            }
        }
        return result;
    } catch (...) {
        output.reset();
        input.reset();
        PutBackFromBackup(ctx, file, copy, ErrorOfCurrentException(FName));
        return result;
    }
    if (StillItsOwn(ctx, file, FName, backup)) result.outcome = RewriteOutcome::Rewritten;
    return result;
}

// The second stage of a grouped rewrite: the file the group holds, with its synced backup.
RewriteResult RewriteHeldFile(BatchContext& ctx, const std::u16string& FName, LineHandler& handler,
                              Utf16PassThroughLines* utf16Lines) {
    RewriteResult result = ctx.Group->Resume(FName);
    // After a signal, or for another program that opened the file while it waited, the file
    // stays as it was: nothing of it has been written, and its copy goes again.
    if (StoppedBeforeCopy(ctx, *result.file, FName)) {
        DropCopyOfUntouchedFile(ctx, *result.copy, result.backup);
        result.outcome = RewriteOutcome::LeftAlone;
        return result;
    }
    ProgressMetric metric(ctx, result.scan.size);
    return RewriteFromBackup(ctx, FName, handler, utf16Lines, metric, std::move(result));
}

}  // namespace

bool PassThroughLines::EndsLines() const {
    return true;
}

bool PassThroughLines::MoveLine(platform::LineReader& in, platform::LineWriter& out,
                                ProgressMetric& metric) {
    if (lfEndsLines_) in.EndLinesAtLf();
    return MovePassThroughLine(in, out, metric);
}

RewriteResult RewriteThroughBackup(BatchContext& ctx, const std::u16string& FName,
                                   LineHandler& handler, Utf16PassThroughLines* utf16Lines) {
    if (ctx.Group != nullptr && ctx.Group->stage() == DurabilityGroup::Stage::Rewriting) {
        return RewriteHeldFile(ctx, FName, handler, utf16Lines);
    }
    // The backup name in lower case, as the batch names every backup; the name's dot and the
    // ".bak" after it have no case, so the name is folded once it is made.
    RewriteResult result{RewriteOutcome::LeftAlone, BackupName(FName), nullptr, nullptr};
    platform::FoldAsciiIn(result.backup);
    const std::u16string& backup = result.backup;
    if (!OpenedForRewrite(ctx, FName, result)) return result;
    platform::OpenedFile& file = *result.file;

    std::uint64_t sizeMark = 0;
    ContinueOnError(ctx.Error, [&] { sizeMark = file.Size(); });
    ProgressMetric metric(ctx, sizeMark);

    std::optional<platform::ByteOrder> mark;
    if (!PassesTextRules(ctx, file, FName, backup, utf16Lines != nullptr, mark, result.scan)) {
        return result;
    }
    if (handler.EndsLines() && !PassesLineEndRule(ctx, FName, result.scan)) return result;
    // The terminal finds a file that needs no change before anything is asked about it. The
    // window asks first, as for every file the operation takes: the user decides about the old
    // backup before the file is read through, whether or not it then needs a change.
    bool changes = true;
    const bool changesFirst = ctx.Rules.unchangedFirst;
    if (changesFirst &&
        !NeedsChange(ctx, handler, file, mark.has_value(), result.scan, metric, changes)) {
        return result;
    }
    if (changesFirst && !changes) {
        metric.Finish();
        result.outcome = RewriteOutcome::Unchanged;
        return result;
    }
    if (!PassesWriteRules(ctx, file, FName, backup)) return result;
    // After a signal no question is asked and nothing is begun: the batch is ending.
    if (platform::InterruptSignal() != 0 || !MakeRoomForBackup(ctx, FName, backup)) return result;
    if (!changesFirst && !handler.EndsLines() &&
        !NeedsChange(ctx, handler, file, mark.has_value(), result.scan, metric, changes)) {
        return result;
    }
    if (!changes) {
        metric.Finish();
        result.outcome = RewriteOutcome::Unchanged;
        return result;
    }
    if (ctx.Rules.dryRun) {
        metric.Finish();
        // A backup that the run would keep takes its name for the rest of the batch.
        if (ContinuingUi(ctx).KeepBackup().value_or(true)) ctx.Backups.Planned(backup, FName);
        result.outcome = RewriteOutcome::WouldRewrite;
        return result;
    }
    // The rewrite reads the file again from its start; the bar stays where the first reading left
    // it until the rewrite has passed that point.
    metric.Rewind();
    if (StoppedBeforeCopy(ctx, file, FName)) return result;
    // In a group the copy becomes a backup with the group's sync, and the file waits for it.
    const bool grouped = ctx.Group != nullptr;
    if (!ContinueOnError(ctx.Error, [&] {
            result.copy = grouped ? file.CopyToUnsynced(backup) : file.CopyTo(backup);
        })) {
        return result;
    }
    ctx.Backups.Made(ctx.Fs, *result.copy, FName);
    if (grouped) {
        RewriteResult held{RewriteOutcome::Held, backup, nullptr, nullptr, result.scan, mark};
        result.mark = mark;
        ctx.Group->Hold(FName, std::move(result));
        return held;
    }
    result.mark = mark;
    return RewriteFromBackup(ctx, FName, handler, utf16Lines, metric, std::move(result));
}

void DropCopyOfUntouchedFile(BatchContext& ctx, platform::OpenedFile& copy,
                             const std::u16string& backup) {
    if (!ContinueOnError(ctx.Error, [&] { copy.Delete(); })) {
        NoteBackupKept(ctx, backup, copy.MadeAtHost());
    }
}

void DropBackupUnlessKept(BatchContext& ctx, RewriteResult& result) {
    const bool keep = ContinuingUi(ctx).KeepBackup().value_or(true);
    if (ctx.Group != nullptr) {
        ctx.Group->Settle(result, keep);
        return;
    }
    if (!keep && ContinueOnError(ctx.Error, [&] { result.copy->Delete(); })) NoteBackupGone(ctx);
}

}  // namespace core
