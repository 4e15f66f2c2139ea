// SPDX-License-Identifier: MIT
#include "platform/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void SideBySide(std::size_t count, std::size_t threads,
                const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto takeTurns = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(threads, count);
    for (std::size_t t = 1; t < wanted; ++t) {
        // A thread that cannot be had leaves its share to the others.
        try {
            helpers.emplace_back(takeTurns);
        } catch (const std::system_error&) {
            break;
        }
    }
    takeTurns();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace platform
