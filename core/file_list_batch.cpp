// SPDX-License-Identifier: MIT
#include "core/file_list_batch.h"

#include "core/batch_steps.h"
#include "core/exception_error.h"
#include "core/file_open.h"
#include "core/operations.h"

namespace core {

bool FileListBatch(BatchContext& ctx, const std::vector<std::u16string>& paths,
                   FileListObserver& observer) {
    ctx.State.FileCount = 0;
    if (OperationOf(ctx.State.Mode) == nullptr) return false;
    // xyz (the name the batch's preparation has always had): the output directory, the
    // hourglass and the progress window.
    const bool prepared = platform::ContinueOnError(ctx.Error, [&] { xyz(ctx); });
    if (ctx.State.DirChoice.empty()) {
        if (!prepared) ReportPending(ctx);
        return false;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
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
