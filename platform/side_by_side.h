// SPDX-License-Identifier: MIT
#pragma once
// Work on many files at once where each step waits on the disk by itself: the waits overlap.
#include <cstddef>
#include <functional>

namespace platform {

// Runs work(i) for every i below `count`, on up to `threads` threads at once (the calling one
// among them), and returns once every one has ended. `work` must not throw, and must touch
// nothing that another i's work touches.
void SideBySide(std::size_t count, std::size_t threads,
                const std::function<void(std::size_t)>& work);

}  // namespace platform
