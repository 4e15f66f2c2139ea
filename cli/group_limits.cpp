// SPDX-License-Identifier: MIT
#include "cli/group_limits.h"

#include <sys/resource.h>

#include <algorithm>

namespace cli {

namespace {

// Standard streams, the output directory, the walk's open directories, the interrupt pipe.
constexpr rlim_t kDescriptorsBesides = 64;

}  // namespace

core::GroupLimits GroupLimitsOfProcess() {
    core::GroupLimits limits;
    struct rlimit open {};
    if (::getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur != RLIM_INFINITY) {
        const rlim_t room =
            open.rlim_cur > kDescriptorsBesides * 2 ? (open.rlim_cur - kDescriptorsBesides) / 2 : 1;
        limits.files = std::min<std::size_t>(limits.files, static_cast<std::size_t>(room));
    }
    return limits;
}

}  // namespace cli
