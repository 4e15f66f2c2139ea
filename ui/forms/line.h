// SPDX-License-Identifier: MIT
#pragma once
// A straight line drawn on its container between two points given in twips.
#include <QColor>

#include "ui/forms/control.h"

namespace forms {

class Line : public Control {
  public:
    explicit Line(Container& container);

    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void SetX1(float twips);
    void SetY1(float twips);
    void SetX2(float twips);
    void SetY2(float twips);
    void SetEnds(float x1, float y1, float x2, float y2);
    QColor BorderColor() const { return color_; }
    void SetBorderColor(const QColor& color);
    int BorderWidth() const { return penWidth_; }  // pixels
    void SetBorderWidth(int pixels);

  protected:
    void ApplyGeometry() override;

  private:
    class Canvas;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor color_ = Qt::black;
    int penWidth_ = 1;
};

}  // namespace forms
