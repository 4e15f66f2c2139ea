// SPDX-License-Identifier: MIT
#include "core/file_list_batch.h"

#include "core/batch_steps.h"
#include "core/exception_error.h"
#include "core/file_open.h"
#include "core/file_record.h"
#include "core/operations.h"
#include "platform/interrupts.h"

namespace core {

bool StartFileList(BatchContext& ctx) {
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
    return true;
}

// Whatever stops one file's step (memory running out among them) ends that file only.
FileResult FileStepOf(BatchContext& ctx, const std::u16string& path) {
    try {
        return ProcessFile(ctx, path);
    } catch (...) {
        FileRecord late(ctx, path);
        ctx.Error.Set(ErrorOfCurrentException(path));
        return late.Finish();
    }
}

bool FileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                   FileListObserver& observer) {
    if (!StartFileList(ctx)) return false;
    const platform::BatchUnderway underway;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // No file is begun after a signal; the one it came in has been finished or put back.
        if (platform::InterruptSignal() != 0) break;
        observer.BeforeFile(i);
        observer.AfterFile(i, FileStepOf(ctx, paths[i]));
    }
    EndBatch(ctx);
    return true;
}

}  // namespace core
