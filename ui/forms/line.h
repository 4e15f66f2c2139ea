// SPDX-License-Identifier: MIT
#pragma once
// A straight line drawn on its container between two points given in twips.
#include <QColor>

#include "ui/forms/control.h"

namespace forms {

class Line : public Control {
  public:
    explicit Line(Container& container);

    float X1() const { return ends_[kX1]; }
    float Y1() const { return ends_[kY1]; }
    float X2() const { return ends_[kX2]; }
    float Y2() const { return ends_[kY2]; }
    void SetX1(float twips) { ends_.Set(kX1, twips); }
    void SetY1(float twips) { ends_.Set(kY1, twips); }
    void SetX2(float twips) { ends_.Set(kX2, twips); }
    void SetY2(float twips) { ends_.Set(kY2, twips); }
    void SetEnds(float x1, float y1, float x2, float y2) { ends_.SetAll(x1, y1, x2, y2); }
    QColor BorderColor() const { return color_; }
    void SetBorderColor(const QColor& color);
    int BorderWidth() const { return penWidth_; }  // pixels
    void SetBorderWidth(int pixels);

  protected:
    void ApplyGeometry() override;

  private:
    class Canvas;
    enum EndValue : std::size_t { kX1, kY1, kX2, kY2 };
    // The widget's box follows from the ends; Left, Top, Width and Height are not the line's.
    TwipsGeometry ends_{[this] { ApplyGeometry(); }};
    QColor color_ = Qt::black;
    int penWidth_ = 1;
};

}  // namespace forms
