// SPDX-License-Identifier: MIT
#include "core/batch_steps.h"

#include <optional>
#include <vector>

#include "core/continuing_ui.h"
#include "core/exception_error.h"
#include "core/file_record.h"
#include "core/operations.h"
#include "core/path_shape.h"
#include "core/text_rules.h"
#include "platform/errors.h"
#include "platform/interrupts.h"

namespace core {

namespace {

bool Step(BatchContext& ctx, platform::StepRef step) {
    return platform::ContinueOnError(ctx.Error, step);
}

}  // namespace

// The operation gets its own copy: it takes the path by reference, and the driver's names must
// not change under it. Whatever ends an operation early ends that file only: its own steps keep
// the user's data, and the batch goes on to the next file with the failure pending.
void RunOperation(BatchContext& ctx, std::u16string path) {
    try {
        if (const Operation* operation = OperationOf(ctx.State.Mode)) operation->run(ctx, path);
    } catch (const platform::PlatformError&) {
        throw;
    } catch (...) {
        ctx.Error.Set(ErrorOfCurrentException(AsciiLower(path)));
    }
}

// A path that is not a plain drive path is not looked up at all: the user hears of it as of any
// file that is not there. The path keeps the letters the user chose; the message shows it as the
// batch shows every name, in lower case.
FileResult ProcessFile(BatchContext& ctx, const std::u16string& path) {
    FileRecord record(ctx, path);
    bool exists = false;
    const bool looked = IsDrivePath(path) && Step(ctx, [&] { exists = ctx.Fs.IsPlainFile(path); });
    if (looked && exists) {
        Step(ctx, [&] { RunOperation(ctx, path); });
    } else {
        ReportNotFound(ctx, AsciiLower(path));
    }
    return record.Finish();
}

void ReportNotFound(BatchContext& ctx, const std::u16string& path) {
    ContinuingUi ui(ctx);
    ui.Beep();
    const std::u16string text = u"「" + path + u"」\nファイルが見つかりません。";
    NoteNotFound(ctx, text);
    ui.ShowMessage(text, style::Stop);
}

// The failure is cleared only once the user has seen it; a report that could not be shown leaves
// its own failure pending for the caller.
void ReportPending(BatchContext& ctx) {
    if (!ctx.Error.IsPending()) return;
    const std::u16string description = ctx.Error.Description();
    const std::vector<std::u16string> failures = ctx.Error.All();
    if (ContinuingUi(ctx).ShowReport(description, failures)) ctx.Error.Clear();
}

void EndBatch(BatchContext& ctx) {
    ctx.HeaderDir.Release();
    ContinuingUi ui(ctx);
    ui.CloseProgress();
    ui.SetBusy(false);
    // A batch ended by a signal (a logout among them) has nobody left to answer a box; the
    // program that caught the signal ends after it.
    if (platform::InterruptSignal() == 0) ReportPending(ctx);
}

}  // namespace core
