// SPDX-License-Identifier: MIT
#pragma once
// A failure of the header extraction that concerns one file of the output directory (a header
// file that could not be given its name, the temporary file that could not be written): it becomes
// the pending error and, in the log's result value, names that file beside the log, so that a
// front end can show where the block's file would have gone.
#include <string>

#include "core/batch_context.h"
#include "platform/errors.h"

namespace core {

// `path` is the drive path of the file concerned; empty when the failure names none.
void FailConcerning(BatchContext& ctx, const platform::PlatformError& error,
                    const std::u16string& path);

}  // namespace core
