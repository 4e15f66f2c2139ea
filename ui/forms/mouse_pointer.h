// SPDX-License-Identifier: MIT
#pragma once
// The program-wide mouse pointer, set by shape number as the windows' code expects: setting a
// shape replaces the one before (hourglass twice and default once gives the default pointer),
// unlike Qt's stack of override cursors.
#include <functional>

namespace forms {

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

void SetMousePointer(int shape);
int MousePointer();

// Called with each shape that is set, for following the pointer through a sequence of steps;
// an empty function stops it.
void ObserveMousePointer(std::function<void(int shape)> observer);

}  // namespace forms
