// SPDX-License-Identifier: MIT
#include "core/backed_up_rewrite.h"

#include <memory>
#include <optional>

#include "core/backup_name.h"
#include "core/continuing_ui.h"
#include "core/exception_error.h"
#include "core/overwrite_question.h"
#include "core/pass_through_line.h"
#include "core/put_back.h"
#include "core/text_rules.h"
#include "platform/byte_order_mark.h"
#include "platform/utf16_lines.h"

namespace core {

namespace {

using platform::ContinueOnError;
using platform::ErrorNumber;
using platform::PlatformError;

// A file whose backup would be the file itself, by its name (x.bak) or because the backup name
// leads to it (a link, a hard link), would have no copy left to read from once it is overwritten.
// A lookup that cannot tell keeps the file as it is too.
bool IsOwnBackup(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                 const std::u16string& backup) {
    bool same = AsciiLower(FName) == AsciiLower(backup);
    if (!same && !ContinueOnError(ctx.Error, [&] { same = file.IsSameFileAs(backup); })) {
        return true;
    }
    if (same) {
        ctx.Error.Set(PlatformError(ErrorNumber::PathFileAccess,
                                    u"バックアップファイルと同じ名前のファイルは変更できません。",
                                    FName));
    }
    return same;
}

constexpr std::u16string_view kReplacedMeanwhile =
    u"変更中に別のファイルがこの名前に置かれました。その内容は変えていません。";

// The byte order that the file's first bytes mark, or none for code page 932 text. UTF-32 text
// fits no line rules of the program and is refused by every operation.
std::optional<platform::ByteOrder> MarkOf(platform::OpenedFile& file, const std::u16string& FName) {
    const std::unique_ptr<platform::InputFile> input = file.ReadFromStart();
    const std::string first = platform::ReadFirstBytes(*input, platform::kUtf32MarkSize);
    if (platform::IsUtf32Mark(first)) {
        throw PlatformError(ErrorNumber::PathFileAccess,
                            u"UTF-32 のテキストファイルは変更できません。", FName);
    }
    return platform::ByteOrderMarkOf(first);
}

// A UTF-16 file is refused by an operation that has no 16-bit lines for it: read as code page 932,
// its lines would be cut apart at bytes that belong to other characters.
bool IsRefusedUtf16(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                    const Utf16PassThroughLines* utf16Lines,
                    std::optional<platform::ByteOrder>& mark) {
    if (!ContinueOnError(ctx.Error, [&] { mark = MarkOf(file, FName); })) return true;
    if (!mark || utf16Lines != nullptr) return false;
    ctx.Error.Set(PlatformError(ErrorNumber::PathFileAccess,
                                u"UTF-16 のテキストファイルは変更できません。", FName));
    return true;
}

void MoveCp932Lines(platform::InputFile& input, platform::OutputFile& output, LineHandler& handler,
                    ProgressMetric& metric) {
    platform::LineReader reader(input);
    platform::LineWriter writer(output);
    while (handler.MoveLine(reader, writer, metric)) metric.Update();
    metric.Finish();
    writer.Finish();
}

void MoveUtf16Lines(platform::InputFile& input, platform::OutputFile& output,
                    platform::ByteOrder order, Utf16PassThroughLines& lines,
                    ProgressMetric& metric) {
    platform::Utf16LineReader reader(input, order);
    platform::Utf16LineWriter writer(output, order);
    while (lines.MoveLine(reader, writer, metric)) metric.Update();
    metric.Finish();
    writer.Finish();
}

}  // namespace

bool PassThroughLines::MoveLine(platform::LineReader& in, platform::LineWriter& out,
                                ProgressMetric& metric) {
    return MovePassThroughLine(in, out, metric);
}

RewriteResult RewriteThroughBackup(BatchContext& ctx, const std::u16string& FName,
                                   LineHandler& handler, Utf16PassThroughLines* utf16Lines) {
    RewriteResult result{RewriteOutcome::LeftAlone, BackupName(AsciiLower(FName)), nullptr,
                         nullptr};
    const std::u16string& backup = result.backup;
    if (!ContinueOnError(ctx.Error, [&] { result.file = ctx.Fs.OpenFile(FName); })) return result;
    platform::OpenedFile& file = *result.file;

    std::uint64_t sizeMark = 0;
    ContinueOnError(ctx.Error, [&] { sizeMark = file.Size(); });
    ProgressMetric metric(ctx, sizeMark);

    if (IsOwnBackup(ctx, file, FName, backup)) return result;
    std::optional<platform::ByteOrder> mark;
    if (IsRefusedUtf16(ctx, file, FName, utf16Lines, mark)) return result;
    // The question comes first, as for every file the operation takes: the user decides about the
    // old backup before the file is read through, whether or not it then needs a change.
    if (!MakeRoomForBackup(ctx, backup)) return result;
    // The handler judges code page 932 lines; a UTF-16 file is rewritten by its 16-bit lines.
    bool changes = true;
    if (!mark && !ContinueOnError(ctx.Error, [&] { changes = handler.Changes(file, metric); }))
        return result;
    if (!changes) {
        metric.Finish();
        result.outcome = RewriteOutcome::Unchanged;
        return result;
    }
    // The rewrite reads the file again from its start; the bar stays where the first reading left
    // it until the rewrite has passed that point.
    metric.Rewind();
    if (!ContinueOnError(ctx.Error, [&] { result.copy = file.CopyTo(backup); })) return result;
    platform::OpenedFile& copy = *result.copy;

    // From here on the backup exists and is never deleted because of a failure.
    result.outcome = RewriteOutcome::Failed;
    std::unique_ptr<platform::InputFile> input;
    std::unique_ptr<platform::OutputFile> output;
    try {
        input = copy.ReadFromStart();
        output = file.RewriteInPlace();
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
            MoveUtf16Lines(*input, *output, *mark, *utf16Lines, metric);
        } else {
            handler.ReadsFrom(copy);
            MoveCp932Lines(*input, *output, handler, metric);
        }
    } catch (const PlatformError& error) {
        output.reset();
        input.reset();
        PutBackFromBackup(ctx, file, copy, error);
        return result;
    } catch (...) {
        output.reset();
        input.reset();
        PutBackFromBackup(ctx, file, copy, ErrorOfCurrentException(FName));
        return result;
    }
    // A file renamed over it or a link put at its name meanwhile took the name: what is there now
    // is another program's and stays as it is, and the backup is all that holds the old content.
    bool stillThere = false;
    if (!ContinueOnError(ctx.Error, [&] { stillThere = file.IsSameFileAs(FName); })) return result;
    if (!stillThere) {
        ctx.Error.Set(
            PlatformError(ErrorNumber::PathFileAccess, std::u16string(kReplacedMeanwhile),
                          FName + u"\n元の内容はバックアップファイルに残っています: " + backup));
        return result;
    }
    result.outcome = RewriteOutcome::Rewritten;
    return result;
}

void DropBackupUnlessKept(BatchContext& ctx, RewriteResult& result) {
    const bool keep = ContinuingUi(ctx).KeepBackup().value_or(true);
    if (!keep) ContinueOnError(ctx.Error, [&] { result.copy->Delete(); });
}

}  // namespace core
