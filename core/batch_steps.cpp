// SPDX-License-Identifier: MIT
#include "core/batch_steps.h"

#include <functional>
#include <optional>

#include "core/drive_path.h"
#include "core/file_open.h"

namespace core {

namespace {

bool Step(BatchContext& ctx, const std::function<void()>& step) {
    return platform::ContinueOnError(ctx.Error, step);
}

}  // namespace

// The operation gets its own copy: it takes the path by reference, and the driver's names must
// not change under it.
void RunOperation(BatchContext& ctx, std::u16string path) {
    switch (ctx.State.Mode) {
        case 1:
            FileOpen1(ctx, path);
            break;
        case 2:
            FileOpen2(ctx, path);
            break;
        case 3:
            FileOpen3(ctx, path);
            break;
        default:
            break;
    }
}

// A path that is not a plain drive path is not looked up at all: the user hears of it as of any
// file that is not there.
void ProcessFile(BatchContext& ctx, const std::u16string& path) {
    bool exists = false;
    const bool looked = IsDrivePath(path) && Step(ctx, [&] { exists = ctx.Fs.IsPlainFile(path); });
    if (looked && exists) {
        Step(ctx, [&] { RunOperation(ctx, path); });
    } else {
        ReportNotFound(ctx, path);
    }
}

void ReportNotFound(BatchContext& ctx, const std::u16string& path) {
    Step(ctx, [&] { ctx.Ui.Beep(); });
    Step(ctx, [&] {
        ctx.Ui.ShowMessage(u"「" + path + u"」\nファイルが見つかりません。", style::Stop,
                           std::nullopt);
    });
}

// The failure is cleared only once the user has seen it; a report that could not be shown leaves
// its own failure pending for the caller.
void ReportPending(BatchContext& ctx) {
    if (!ctx.Error.IsPending()) return;
    const std::u16string description = ctx.Error.Description();
    if (Step(ctx, [&] { ctx.Ui.ShowMessage(description, style::Plain, std::nullopt); })) {
        ctx.Error.Clear();
    }
}

void EndBatch(BatchContext& ctx) {
    Step(ctx, [&] { ctx.Ui.CloseProgress(); });
    Step(ctx, [&] { ctx.Ui.SetBusy(false); });
    ReportPending(ctx);
}

}  // namespace core
