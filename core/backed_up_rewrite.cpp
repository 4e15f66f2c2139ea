// SPDX-License-Identifier: MIT
#include "core/backed_up_rewrite.h"

#include <memory>
#include <optional>

#include "core/backup_name.h"
#include "core/overwrite_question.h"
#include "core/put_back.h"
#include "core/text_rules.h"
#include "platform/byte_order_mark.h"
#include "platform/utf16_lines.h"

namespace core {

namespace {

using platform::ContinueOnError;
using platform::PlatformError;

// The view matches names ignoring ASCII case, so a name that differs from its backup name only
// in those letters is the same file.
bool IsOwnBackup(const std::u16string& FName, const std::u16string& backup) {
    return AsciiLower(FName) == AsciiLower(backup);
}

// The byte order that the file's first bytes mark, or none for code page 932 text.
std::optional<platform::ByteOrder> MarkOf(BatchContext& ctx, const std::u16string& FName) {
    const std::unique_ptr<platform::InputFile> file = ctx.Fs.OpenRead(FName);
    return platform::ByteOrderMarkOf(platform::ReadFirstBytes(*file, platform::kByteOrderMarkSize));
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
    std::string_view piece;
    bool endsLine = false;
    if (!in.ReadPiece(piece, endsLine)) return false;
    std::uint64_t bytes = piece.size();
    out.WritePiece(piece);
    while (!endsLine) {
        // The reader promised more of this line; a reader that breaks that promise has ended it.
        if (!in.ReadPiece(piece, endsLine)) break;
        bytes += piece.size();
        out.WritePiece(piece);
    }
    metric.AddLine(bytes);
    out.EndLine();
    return true;
}

RewriteResult RewriteThroughBackup(BatchContext& ctx, const std::u16string& FName,
                                   LineHandler& handler, Utf16PassThroughLines* utf16Lines) {
    std::uint64_t sizeMark = 0;
    ContinueOnError(ctx.Error, [&] { sizeMark = ctx.Fs.FileSize(FName); });
    ProgressMetric metric(ctx, sizeMark);

    RewriteResult result{RewriteOutcome::LeftAlone, BackupName(FName)};
    const std::u16string& backup = result.backup;
    if (IsOwnBackup(FName, backup)) {
        // Copying the file onto itself would leave no copy to read from once it is emptied.
        ctx.Error.Set(PlatformError(platform::ErrorNumber::PathFileAccess,
                                    u"バックアップファイルと同じ名前のファイルは変更できません。",
                                    FName));
        return result;
    }
    std::optional<platform::ByteOrder> mark;
    if (!ContinueOnError(ctx.Error, [&] { mark = MarkOf(ctx, FName); })) return result;
    if (mark && utf16Lines == nullptr) {
        // Its lines are no code page 932 text: the operation would cut them apart at bytes that
        // belong to other characters.
        ctx.Error.Set(PlatformError(platform::ErrorNumber::PathFileAccess,
                                    u"UTF-16 のテキストファイルは変更できません。", FName));
        return result;
    }
    if (!MakeRoomForBackup(ctx, backup)) return result;
    if (!ContinueOnError(ctx.Error, [&] { ctx.Fs.CopyFile(FName, backup); })) return result;

    // From here on the backup exists and is never deleted because of a failure.
    result.outcome = RewriteOutcome::Failed;
    std::unique_ptr<platform::InputFile> input;
    std::unique_ptr<platform::OutputFile> output;
    try {
        input = ctx.Fs.OpenRead(backup);
        output = ctx.Fs.OpenRewrite(FName);
    } catch (const PlatformError& error) {
        ctx.Error.Set(WithNote(
            error, u"ファイルは変更していません。同じ内容のバックアップが残っています: " + backup));
        return result;
    }

    // The file is empty now; its content lives in the backup until the rewrite is on disk.
    try {
        if (mark) {
            MoveUtf16Lines(*input, *output, *mark, *utf16Lines, metric);
        } else {
            MoveCp932Lines(*input, *output, handler, metric);
        }
    } catch (const PlatformError& error) {
        output.reset();
        input.reset();
        PutBackFromBackup(ctx, FName, backup, error);
        return result;
    } catch (...) {
        output.reset();
        input.reset();
        PutBackFromBackup(ctx, FName, backup,
                          PlatformError(platform::ErrorNumber::Unexpected, FName));
        throw;
    }
    result.outcome = RewriteOutcome::Rewritten;
    return result;
}

void DropBackupUnlessKept(BatchContext& ctx, const std::u16string& backup) {
    bool keep = true;
    ContinueOnError(ctx.Error, [&] { keep = ctx.Ui.KeepBackup(); });
    if (!keep) ContinueOnError(ctx.Error, [&] { ctx.Fs.DeleteFile(backup); });
}

}  // namespace core
