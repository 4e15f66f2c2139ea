// SPDX-License-Identifier: MIT
#pragma once
// The one place where twips become pixels and back.
//
// Window geometry is held in twips (1440 to the inch). At 96 dots per inch a pixel is 15 twips;
// Qt's logical pixels keep that ratio on high-density screens, since Qt scales them itself.
#include <QPoint>
#include <QSize>

namespace forms {

inline constexpr float kTwipsPerPixel = 15.0f;

// Nearest whole pixel; halves round away from zero, so that a value and the same value shifted by a
// whole number of pixels round alike.
int ToPixels(float twips);
float ToTwips(int pixels);

}  // namespace forms
