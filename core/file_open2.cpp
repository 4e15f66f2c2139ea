// SPDX-License-Identifier: MIT
// FileOpen2, the newline conversion: every line of the file is written back as it was read, with
// CR LF as its line end. Lines are never decoded, so no byte of their text can change. A file
// that has CR LF everywhere already counts as converted, but its bytes are not written again. A
// UTF-16 file has its lines found and ended by 16-bit units.
#include "core/backed_up_rewrite.h"
#include "core/continuing_ui.h"
#include "core/file_count.h"
#include "core/file_open.h"
#include "core/file_record.h"
#include "core/text_rules.h"

namespace core {

namespace {

std::u16string CountLine(const RunState& state) {
    return u"変更ﾌｧｲﾙ数: " + Decimal(state.FileCount);
}

}  // namespace

void FileOpen2(BatchContext& ctx, std::u16string& FName) {
    ContinuingUi ui(ctx);
    ui.SetFileLine(LabelledLower(u"変更中のﾌｧｲﾙ: ", FName));
    ui.SetCountLine(CountLine(ctx.State));
    ui.ResetBar();

    PassThroughLines lines(ctx.Rules.lfEndsLines);
    Utf16PassThroughLines utf16Lines(ctx.Rules.lfEndsLines);
    RewriteResult result = RewriteThroughBackup(ctx, FName, lines, &utf16Lines);
    if (result.outcome == RewriteOutcome::WouldRewrite) {
        NoteChanged(ctx, result.scan.linesToEnd);
        return;
    }
    if (result.outcome != RewriteOutcome::Rewritten) return;

    DropBackupUnlessKept(ctx, result);
    RaiseFileCount(ctx);
    NoteChanged(ctx, result.scan.linesToEnd);
    ui.SetCountLine(CountLine(ctx.State));
}

}  // namespace core
