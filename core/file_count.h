// SPDX-License-Identifier: MIT
#pragma once
// RunState::FileCount is 16-bit: a batch that would raise it past 32,767 leaves it there and the
// overflow becomes the pending error; the batch goes on.
#include "core/batch_context.h"

namespace core {

void RaiseFileCount(BatchContext& ctx);

}  // namespace core
