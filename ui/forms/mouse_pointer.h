#pragma once
// The program-wide mouse pointer, set by shape number as the windows' code expects: setting a
// shape replaces the one before (hourglass twice and default once gives the default pointer),
// unlike Qt's stack of override cursors.
namespace forms {

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

void SetMousePointer(int shape);
int MousePointer();

}  // namespace forms
