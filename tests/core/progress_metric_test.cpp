// SPDX-License-Identifier: MIT
#include "core/progress_metric.h"

#include <gtest/gtest.h>

namespace {

struct PercentCase {
    std::uint64_t bytes;
    std::uint64_t size;
    std::int16_t expected;
};

// Ties go to the even integer: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
TEST(ProgressMetricPercentage, RoundsToNearestWithTiesToEven) {
    // 199 of 200 is 99.5, a tie that goes up to the even 100. An empty file counts as 100, and 400
    // of 1, which would be 40000, is held at 32767, the largest std::int16_t.
    const PercentCase cases[] = {
        {1, 200, 0},     {3, 200, 2},     {5, 200, 2}, {7, 200, 4},     {0, 200, 0},
        {200, 200, 100}, {199, 200, 100}, {0, 0, 100}, {400, 1, 32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::ProgressMetric::Percentage(c.bytes, c.size), c.expected)
            << c.bytes << " of " << c.size;
    }
}

}  // namespace
