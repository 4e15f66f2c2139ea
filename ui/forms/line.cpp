// SPDX-License-Identifier: MIT
#include "ui/forms/line.h"

#include <QPainter>
#include <algorithm>

#include "ui/forms/twips.h"

namespace forms {

// The widget covers the line's bounding box, widened by the pen, and paints only the line; it
// lets mouse events through to whatever lies below.
class Line::Canvas : public QWidget {
  public:
    Canvas(Line& line, QWidget* parent) : QWidget(parent), line_(line) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(line_.color_);
        pen.setWidth(line_.penWidth_);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const QPoint origin = pos();
        painter.drawLine(QPoint(ToPixels(line_.x1_), ToPixels(line_.y1_)) - origin,
                         QPoint(ToPixels(line_.x2_), ToPixels(line_.y2_)) - origin);
    }

  private:
    Line& line_;
};

Line::Line(Container& container) : Control(new Canvas(*this, container.ChildArea())) {}

void Line::SetX1(float twips) {
    x1_ = twips;
    ApplyGeometry();
}
void Line::SetY1(float twips) {
    y1_ = twips;
    ApplyGeometry();
}
void Line::SetX2(float twips) {
    x2_ = twips;
    ApplyGeometry();
}
void Line::SetY2(float twips) {
    y2_ = twips;
    ApplyGeometry();
}
void Line::SetEnds(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    ApplyGeometry();
}
void Line::SetBorderColor(const QColor& color) {
    color_ = color;
    widget()->update();
}
void Line::SetBorderWidth(int pixels) {
    penWidth_ = std::max(1, pixels);
    ApplyGeometry();
}

void Line::ApplyGeometry() {
    const int pad = penWidth_;
    const int left = std::min(ToPixels(x1_), ToPixels(x2_)) - pad;
    const int top = std::min(ToPixels(y1_), ToPixels(y2_)) - pad;
    const int right = std::max(ToPixels(x1_), ToPixels(x2_)) + pad;
    const int bottom = std::max(ToPixels(y1_), ToPixels(y2_)) + pad;
    widget()->setGeometry(left, top, right - left + 1, bottom - top + 1);
    widget()->update();
}

}  // namespace forms
