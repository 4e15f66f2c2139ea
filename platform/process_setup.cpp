// SPDX-License-Identifier: MIT
#include "platform/process_setup.h"

#include <csignal>

namespace platform {

void IgnoreFileSizeSignal() {
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
