// SPDX-License-Identifier: MIT
// Work spread over threads: every index is worked on exactly once, whatever the counts.
#include "platform/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace {

// The counts run from no items to 300 and the threads from 0 to 8, so there are cases with more
// threads than items.
TEST(SideBySide, WorksOnEveryIndexOnceWhateverTheThreads) {
    for (const std::size_t threads :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
        for (const std::size_t count :
             {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{300}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " items");
            // One counter more than there are items: the spare one catches a call with i == count,
            // and keeps the array non-empty for a count of 0.
            const auto hits = std::make_unique<std::atomic<int>[]>(count + 1);
            platform::SideBySide(count, threads, [&](std::size_t i) { ++hits[i]; });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << i;
            EXPECT_EQ(hits[count].load(), 0);
        }
    }
}

}  // namespace
