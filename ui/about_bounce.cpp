#include "ui/about_bounce.h"

namespace ui {

namespace {

// One axis: `position` and `size` along it, `inner` the window's inner extent, `flag` 0 while
// moving towards the far edge.
void Step(float& position, int& flag, float size, float inner) {
    if (flag == 0) {
        if (position + size + kBounceMargin >= inner) {
            flag = 1;
            position -= kBounceStep;
        } else {
            position += kBounceStep;
        }
    } else {
        if (position <= 0) {
            flag = 0;
            position += kBounceStep;
        } else {
            position -= kBounceStep;
        }
    }
}

}  // namespace

BounceState BounceTick(const BounceState& state, const BounceBounds& bounds) {
    BounceState next = state;
    Step(next.top, next.verticalFlag, bounds.height, bounds.innerHeight);
    Step(next.left, next.horizontalFlag, bounds.width, bounds.innerWidth);
    return next;
}

}  // namespace ui
