// SPDX-License-Identifier: MIT
#include "ui/forms/twips.h"

#include <cmath>

namespace forms {

// Converts at the fixed ratio, rounding only towards pixels: 22 twips give 1 pixel, 23 give 2.
int ToPixels(float twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

float ToTwips(int pixels) {
    return static_cast<float>(pixels) * kTwipsPerPixel;
}

}  // namespace forms
