// SPDX-License-Identifier: MIT
#include "core/overwrite_question.h"

#include <optional>

#include "core/continuing_ui.h"
#include "core/file_record.h"
#include "core/text_rules.h"

namespace core {

std::u16string OverwriteQuestionText(const std::u16string& backup) {
    return AsciiUpper(backup) + u"\nこのファイルは既に存在します。\n\n上書きしますか？";
}

bool MakeRoomForBackup(BatchContext& ctx, const std::u16string& backup) {
    bool taken = false;
    if (!platform::ContinueOnError(ctx.Error, [&] { taken = ctx.Fs.IsPlainFile(backup); })) {
        return false;
    }
    if (!taken) return true;

    // A box that could not be shown gave no answer, and only a Yes may cost the old backup.
    const std::optional<std::int16_t> answer =
        ContinuingUi(ctx).AskYesNo(OverwriteQuestionText(backup));
    if (answer != kAnswerYes) {
        NoteSkipped(ctx, Reason::BackupExists, backup);
        return false;
    }
    if (ctx.Rules.dryRun) return true;
    return platform::ContinueOnError(ctx.Error, [&] { ctx.Fs.DeleteFile(backup); });
}

}  // namespace core
