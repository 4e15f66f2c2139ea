// SPDX-License-Identifier: MIT
#include "core/file_list_batch.h"

#include "core/batch_steps.h"
#include "core/exception_error.h"
#include "core/file_open.h"
#include "core/file_record.h"
#include "core/operations.h"
#include "platform/interrupts.h"

namespace core {

bool FileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                   FileListObserver& observer) {
    ctx.State.FileCount = 0;
    ctx.Backups.Begin();
    if (OperationOf(ctx.State.Mode) == nullptr) return false;
    // xyz (the name the batch's preparation has always had): the output directory, the
    // hourglass and the progress window.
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
        FileResult result;
        try {
            result = ProcessFile(ctx, paths[i]);
        } catch (...) {
            FileRecord late(ctx, paths[i]);
            ctx.Error.Set(ErrorOfCurrentException(paths[i]));
            result = late.Finish();
        }
        observer.AfterFile(i, result);
    }
    EndBatch(ctx);
    return true;
}

}  // namespace core
