// SPDX-License-Identifier: MIT
#pragma once
// Four geometry values in twips, kept exactly as they were set: a window's or a control's left,
// top, width and height, or a line's two ends. Every setter runs its owner's apply step at once,
// so the widget never shows other values than these; layout arithmetic on them stays exact.
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace forms {

// The places of a rectangle's values.
enum RectValue : std::size_t { kLeft, kTop, kWidth, kHeight };

class TwipsGeometry {
  public:
    // `apply` puts the values onto the owner's widget.
    explicit TwipsGeometry(std::function<void()> apply) : apply_(std::move(apply)) {}

    float operator[](std::size_t i) const { return values_[i]; }
    void Set(std::size_t i, float twips) {
        values_[i] = twips;
        apply_();
    }
    // All four at once, as a design gives them, applied once.
    void SetAll(float v0, float v1, float v2, float v3) {
        values_ = {v0, v1, v2, v3};
        apply_();
    }
    // A value that the apply step itself works out (the size an auto-sized label needs), kept
    // without applying again.
    void Keep(std::size_t i, float twips) { values_[i] = twips; }

  private:
    std::array<float, 4> values_{};
    std::function<void()> apply_;
};

}  // namespace forms
