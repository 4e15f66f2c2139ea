// SPDX-License-Identifier: MIT
#include "ui/about_bounce.h"

namespace ui {

BounceAxisState BounceAxis(BounceAxisState s, float size, float inner) {
    if (s.flag == 0) {
        // With size 480 and inner 3000, a picture at 2460 just meets the test (2460 + 480 + 60)
        // and goes back to 2340.
        if (s.position + size + kBounceMargin >= inner) {
            s.flag = 1;
            s.position -= kBounceStep;
        } else {
            s.position += kBounceStep;
        }
    } else {
        // The position can dip below 0 before the turn: from 60 a step gives -60, and the next
        // tick returns it to 60.
        if (s.position <= 0) {
            s.flag = 0;
            s.position += kBounceStep;
        } else {
            s.position -= kBounceStep;
        }
    }
    return s;
}

BounceState BounceTick(const BounceState& state, const BounceBounds& bounds) {
    const BounceAxisState v =
        BounceAxis({state.top, state.verticalFlag}, bounds.height, bounds.innerHeight);
    const BounceAxisState h =
        BounceAxis({state.left, state.horizontalFlag}, bounds.width, bounds.innerWidth);
    // Both positions come before both flags, as BounceState declares them.
    return {v.position, h.position, v.flag, h.flag};
}

}  // namespace ui
