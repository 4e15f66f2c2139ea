// SPDX-License-Identifier: MIT
#include "platform/process_setup.h"

#include <csignal>

// The C library says whether it is glibc once one of its headers is in.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void IgnoreFileSizeSignal() {
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

void KeepBlocksForReuse() {
#if defined(__GLIBC__)
    constexpr int kMapAbove = 4 << 20;
    constexpr int kKeepUpTo = 8 << 20;
    (void)::mallopt(M_MMAP_THRESHOLD, kMapAbove);
    (void)::mallopt(M_TRIM_THRESHOLD, kKeepUpTo);
#endif
}

}  // namespace platform
