// SPDX-License-Identifier: MIT
#include "core/file_count.h"

#include <limits>

namespace core {

void RaiseFileCount(BatchContext& ctx) {
    // Tested before the increment, since raising 32,767 in 16 bits would wrap to a negative count.
    if (ctx.State.FileCount == std::numeric_limits<std::int16_t>::max()) {
        ctx.Error.Set(platform::PlatformError(platform::ErrorNumber::Overflow));
        return;
    }
    ++ctx.State.FileCount;
}

}  // namespace core
