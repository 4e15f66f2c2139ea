// SPDX-License-Identifier: MIT
#pragma once
// The About box's bouncing icon as arithmetic on twips, without any widget.
//
// Each tick moves the picture one step on each axis. Moving down (or right), the tick on which its
// far edge plus a margin reaches the inner edge of the window turns it round and already moves it
// one step back; moving up (or left), the tick that finds it at 0 or beyond does the same the
// other way. So it never takes a step in the old direction once the edge test has succeeded.
namespace ui {

inline constexpr float kBounceStep = 120;   // twips per tick on each axis
inline constexpr float kBounceMargin = 60;  // twips kept free at the bottom and right edges
inline constexpr int kBounceIntervalMs = 100;

// Where the picture is and which way it goes: flag 0 down / right, 1 up / left.
struct BounceState {
    float top = 0;
    float left = 0;
    int verticalFlag = 0;
    int horizontalFlag = 0;
};

// The picture's size and the window's inner size, in twips.
struct BounceBounds {
    float height = 0;
    float width = 0;
    float innerHeight = 0;
    float innerWidth = 0;
};

// One axis: the position and size along it, the window's inner extent, and the flag.
struct BounceAxisState {
    float position = 0;
    int flag = 0;
};
BounceAxisState BounceAxis(BounceAxisState state, float size, float inner);

// Both axes, vertical first.
BounceState BounceTick(const BounceState& state, const BounceBounds& bounds);

}  // namespace ui
