// SPDX-License-Identifier: MIT
#pragma once
// The steps of a batch that every driver takes in the same way, whatever form its list of files
// came in: the dialog's string (FileOpen) or a fixed list of paths (FileListBatch).
#include <string>

#include "core/batch_context.h"
#include "core/file_result.h"

namespace core {

// Hands `path` to the operation of RunState::Mode, without looking it up first.
void RunOperation(BatchContext& ctx, std::u16string path);

// The file step: when `path` is a drive path naming an existing plain file, the operation of
// RunState::Mode works on it under that name, letters as given; otherwise, also when the lookup
// fails, the not-found message. Returns what became of the file.
FileResult ProcessFile(BatchContext& ctx, const std::u16string& path);

// The not-found message: a beep, then the path between 「 and 」 above the sentence.
void ReportNotFound(BatchContext& ctx, const std::u16string& path);

// Shows a pending failure in the end-of-batch report and clears it once it has been shown.
void ReportPending(BatchContext& ctx);

// The end of every batch that ran: progress window closed, pointer restored, a pending failure
// reported.
void EndBatch(BatchContext& ctx);

}  // namespace core
