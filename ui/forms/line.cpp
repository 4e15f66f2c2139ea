// SPDX-License-Identifier: MIT
#include "ui/forms/line.h"

#include <QPainter>
#include <algorithm>

#include "ui/forms/accessible_roles.h"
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
        // The ends are in the container's coordinates and the painter in the canvas's own, so the
        // canvas position is taken off.
        const QPoint origin = pos();
        painter.drawLine(QPoint(ToPixels(line_.X1()), ToPixels(line_.Y1())) - origin,
                         QPoint(ToPixels(line_.X2()), ToPixels(line_.Y2())) - origin);
    }

  private:
    Line& line_;
};

// The canvas gets this line before the line's own members exist, so its constructor may only store
// the reference.
Line::Line(Container& container) : Control(new Canvas(*this, container.ChildArea())) {
    SetAccessibleRole(widget(), QAccessible::Separator);
}

void Line::SetBorderColor(const QColor& color) {
    color_ = color;
    widget()->update();
}
void Line::SetBorderWidth(int pixels) {
    penWidth_ = std::max(1, pixels);
    // The box is padded by the pen width, so a new width needs a new box as well as a repaint.
    ApplyGeometry();
}

void Line::ApplyGeometry() {
    const int pad = penWidth_;
    const int left = std::min(ToPixels(X1()), ToPixels(X2())) - pad;
    const int top = std::min(ToPixels(Y1()), ToPixels(Y2())) - pad;
    const int right = std::max(ToPixels(X1()), ToPixels(X2())) + pad;
    const int bottom = std::max(ToPixels(Y1()), ToPixels(Y2())) + pad;
    // Both edge pixels count, hence the 1: ends at 150 and 300 twips with a pen of 1 give left 9,
    // right 21 and width 13.
    widget()->setGeometry(left, top, right - left + 1, bottom - top + 1);
    // Swapping Y1 and Y2 turns the slope but leaves the box the same, so the repaint is asked for
    // here.
    widget()->update();
}

}  // namespace forms
