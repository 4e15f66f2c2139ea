// SPDX-License-Identifier: MIT
// The About box's bounce as arithmetic: one step per axis and tick, the turn at the far edges with
// their 60-twip margin and at 0, and the axes kept apart.
#include "ui/about_bounce.h"

#include <gtest/gtest.h>

namespace {

using ui::BounceBounds;
using ui::BounceState;
using ui::BounceTick;

// The 480 x 480 picture in an inner area of 5460 x 1785 twips (the design's 5550 x 2190 outer
// size less a frame of 3 pixels at the sides and 27 at the top and bottom together).
constexpr BounceBounds kDesign{480, 480, 1785, 5460};

TEST(AboutBounce, FirstTickFromTheDesignPositionGoesDownAndRight) {
    const BounceState next = BounceTick({120, 240, 0, 0}, kDesign);
    EXPECT_EQ(next.top, 240.0f);
    EXPECT_EQ(next.left, 360.0f);
    EXPECT_EQ(next.verticalFlag, 0);
    EXPECT_EQ(next.horizontalFlag, 0);
}

TEST(AboutBounce, EachAxisTurnsOnTheTickItsEdgeTestSucceeds) {
    struct Case {
        const char* name;
        float position;
        int flag;
        float expectedPosition;
        int expectedFlag;
    };
    // Inner extent 1785 on the vertical axis and 5460 on the horizontal one; the far edge test is
    // position + 480 + 60 >= inner.
    const Case vertical[] = {
        {"down, short of the edge", 1244, 0, 1364, 0},
        {"down, edge reached exactly", 1245, 0, 1125, 1},
        {"down, edge passed", 1300, 0, 1180, 1},
        {"up, above 0", 120, 1, 0, 1},
        {"up, at 0", 0, 1, 120, 0},
        {"up, below 0", -60, 1, 60, 0},
    };
    for (const Case& c : vertical) {
        const BounceState next = BounceTick({c.position, 600, c.flag, 0}, kDesign);
        EXPECT_EQ(next.top, c.expectedPosition) << c.name;
        EXPECT_EQ(next.verticalFlag, c.expectedFlag) << c.name;
        EXPECT_EQ(next.left, 720.0f) << c.name << ": the other axis goes on alone";
        EXPECT_EQ(next.horizontalFlag, 0) << c.name;
    }
    const Case horizontal[] = {
        {"right, short of the edge", 4919, 0, 5039, 0},
        {"right, edge reached exactly", 4920, 0, 4800, 1},
        {"right, edge passed", 5000, 0, 4880, 1},
        {"left, above 0", 60, 1, -60, 1},
        {"left, at 0", 0, 1, 120, 0},
        {"left, below 0", -60, 1, 60, 0},
    };
    for (const Case& c : horizontal) {
        const BounceState next = BounceTick({600, c.position, 1, c.flag}, kDesign);
        EXPECT_EQ(next.left, c.expectedPosition) << c.name;
        EXPECT_EQ(next.horizontalFlag, c.expectedFlag) << c.name;
        EXPECT_EQ(next.top, 480.0f) << c.name << ": the other axis goes on alone";
        EXPECT_EQ(next.verticalFlag, 1) << c.name;
    }
}

TEST(AboutBounce, ALongRunStaysInsideTheWindowAndAboveMinus120) {
    for (const BounceBounds& bounds :
         {kDesign, BounceBounds{480, 480, 3570, 10920}, BounceBounds{480, 480, 500, 500}}) {
        BounceState s{120, 240, 0, 0};
        for (int tick = 0; tick < 2000; ++tick) {
            const BounceState next = BounceTick(s, bounds);
            EXPECT_GT(next.top, -120.0f) << "tick " << tick;
            EXPECT_GT(next.left, -120.0f) << "tick " << tick;
            // Never a step further down or right once the far edge test has succeeded.
            if (s.verticalFlag == 0 &&
                s.top + bounds.height + ui::kBounceMargin >= bounds.innerHeight) {
                EXPECT_LT(next.top, s.top) << "tick " << tick;
            }
            if (s.horizontalFlag == 0 &&
                s.left + bounds.width + ui::kBounceMargin >= bounds.innerWidth) {
                EXPECT_LT(next.left, s.left) << "tick " << tick;
            }
            s = next;
        }
    }
}

}  // namespace
