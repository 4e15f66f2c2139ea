// SPDX-License-Identifier: MIT
#include "core/file_list_batch.h"

#include "core/batch_steps.h"
#include "core/exception_error.h"
#include "core/file_open.h"
#include "core/operations.h"
#include "platform/interrupts.h"

namespace core {

bool FileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                   FileListObserver& observer) {
    ctx.State.FileCount = 0;
    if (OperationOf(ctx.State.Mode) == nullptr) return false;
    const bool prepared = platform::ContinueOnError(ctx.Error, [&] { xyz(ctx); });
    if (ctx.State.DirChoice.empty()) {
        if (!prepared) ReportPending(ctx);
        return false;
    }
    const platform::BatchUnderway underway;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // No file is begun after a signal; the one it came in has been finished or put back.
        if (platform::InterruptSignal() != 0) break;
        observer.BeforeFile(i);
        // Whatever stops one file's step (memory running out among them) ends that file only.
        try {
            ProcessFile(ctx, paths[i]);
        } catch (...) {
            ctx.Error.Set(ErrorOfCurrentException(paths[i]));
        }
        observer.AfterFile(i);
    }
    EndBatch(ctx);
    return true;
}

}  // namespace core
