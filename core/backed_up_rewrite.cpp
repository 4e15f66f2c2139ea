// SPDX-License-Identifier: MIT
#include "core/backed_up_rewrite.h"

#include <memory>

#include "core/backup_name.h"
#include "core/overwrite_question.h"
#include "core/put_back.h"
#include "core/text_rules.h"

namespace core {

namespace {

using platform::ContinueOnError;
using platform::PlatformError;

// The view matches names ignoring ASCII case, so a name that differs from its backup name only
// in those letters is the same file.
bool IsOwnBackup(const std::u16string& FName, const std::u16string& backup) {
    return AsciiLower(FName) == AsciiLower(backup);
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
                                   LineHandler& handler) {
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
        platform::LineReader reader(*input);
        platform::LineWriter writer(*output);
        while (handler.MoveLine(reader, writer, metric)) metric.Update();
        metric.Finish();
        writer.Finish();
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
