// SPDX-License-Identifier: MIT
#include "core/file_open.h"

#include <optional>
#include <string>
#include <vector>

#include "core/batch_steps.h"
#include "core/exception_error.h"
#include "core/operations.h"
#include "core/path_shape.h"
#include "core/selection.h"
#include "core/text_rules.h"
#include "platform/interrupts.h"

namespace core {

namespace {

using platform::ErrorNumber;
using platform::PlatformError;

// One step under continue-on-error: a failure becomes the pending error and the batch goes on.
bool Step(BatchContext& ctx, platform::StepRef step) {
    return platform::ContinueOnError(ctx.Error, step);
}

// A name that would leave its head is not looked up at all: the user hears of it as of any file
// that is not there. The path keeps the letters the user chose; the message shows it as the batch
// shows every name, in lower case.
void FileStep(BatchContext& ctx, const std::u16string& path, bool mayLookUp) {
    if (mayLookUp) {
        ProcessFile(ctx, path);
    } else {
        ReportNotFound(ctx, AsciiLower(path));
    }
}

void NameStep(BatchContext& ctx, const std::u16string& head, const std::u16string& name) {
    // An empty name (two separators in a row, one at the end) names no file.
    if (name.empty()) return;
    if (IsFullPathName(name)) {
        FileStep(ctx, name, true);
    } else {
        FileStep(ctx, head + name, IsNameInHead(name));
    }
}

// The list is complete before the first file is processed, so files that the batch creates or
// renames are not in it. The view would take a slash for a separator and list another directory
// than the one the names are put into, so a pattern with one is refused like one without a drive.
void PatternStep(BatchContext& ctx, const std::u16string& pattern,
                 const std::u16string& directory) {
    if (!IsDrivePath(pattern) || pattern.find(u'/') != std::u16string::npos) {
        ctx.Error.Set(PlatformError(ErrorNumber::BadFileName, pattern));
        return;
    }
    std::vector<std::u16string> names;
    if (!Step(ctx, [&] { names = ctx.Fs.FindPlainFiles(pattern); })) return;
    // Each entry once, under the name the directory gives it: two names that differ only in
    // letter case are two files here.
    const std::u16string head = WithBackslash(directory);
    for (const std::u16string& name : names) {
        if (platform::InterruptSignal() != 0) return;
        Step(ctx, [&] { RunOperation(ctx, head + name); });
    }
}

}  // namespace

// FName is lower-cased for all that the batch shows and remembers, as the original platform, which
// ignored letter case, could afford; the files are looked up by the names as they were chosen, so
// that of two names that differ only in case each is the file it names.
void FileOpen(BatchContext& ctx, std::u16string& FName) {
    RunState& state = ctx.State;
    const std::u16string chosen = FName;
    FName = AsciiLower(FName);
    state.FileCount = 0;
    ctx.Backups.Begin();

    const std::size_t p = FName.find(kSeparator);
    const bool oneFile = p == std::u16string::npos;
    const std::u16string head = oneFile ? std::u16string() : FName.substr(0, p);
    const std::u16string directory =
        oneFile ? OneFileDirectory(FName) : SeveralFilesDirectory(head);
    // LastDir becomes the next dialog's initial directory, so only a drive's directory goes there.
    if (IsDrivePath(directory)) state.LastDir = directory;

    if (OperationOf(state.Mode) == nullptr) return;
    // xyz (the name the batch's preparation has always had): the output directory, the
    // hourglass and the progress window.
    const bool prepared = Step(ctx, [&] { xyz(ctx); });
    if (state.DirChoice.empty()) {
        // Cancelled: nothing more is shown. A dialog that failed is not a cancel the user chose.
        if (!prepared) ReportPending(ctx);
        return;
    }

    const platform::BatchUnderway underway;
    // Lower-casing keeps every character where it was, so the positions found in FName hold in
    // the chosen text too. The batch ends properly (progress window closed, pointer restored,
    // report shown) whatever stops it.
    try {
        if (oneFile) {
            if (chosen.find(u'*') != std::u16string::npos) {
                PatternStep(ctx, chosen, OneFileDirectory(chosen));
            } else if (!chosen.empty()) {
                FileStep(ctx, chosen, true);
            }
        } else {
            const std::u16string fullHead = WithBackslash(chosen.substr(0, p));
            for (const std::u16string& name : SelectedNames(chosen, p)) {
                // No file is begun after a signal; the one it came in has been finished or put
                // back by its own step.
                if (platform::InterruptSignal() != 0) break;
                NameStep(ctx, fullHead, name);
            }
        }
    } catch (...) {
        ctx.Error.Set(ErrorOfCurrentException(FName));
    }
    EndBatch(ctx);
}

void xyz(BatchContext& ctx) {
    RunState& state = ctx.State;
    const Operation* operation = OperationOf(state.Mode);
    if (operation != nullptr && operation->needsOutDir) {
        // The dialog leaves its choice here only on OK; a dialog that fails before that must not
        // leave the previous batch's choice behind.
        state.DirChoice.clear();
        ctx.Ui.ChooseOutDir();
        if (state.DirChoice.empty()) return;
        state.OutDir = WithBackslash(state.DirChoice);
    } else {
        // Built as a string first: GCC 12 warns falsely (-Wrestrict) on assigning the literal.
        state.DirChoice = std::u16string(1, u'G');
    }
    ctx.Ui.SetBusy(true);
    ctx.Ui.ShowProgress(operation != nullptr ? std::u16string(operation->title) : std::u16string());
    ctx.Ui.RefreshMain();
}

}  // namespace core
