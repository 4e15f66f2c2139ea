// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box.h"

#include <QPainter>
#include <algorithm>

#include "ui/forms/twips.h"

namespace forms {

namespace {
// The default border is two pixels deep on each side, as a sunken 3-D border is drawn.
constexpr int kBorderPixels = 2;
}  // namespace

// The outer widget: paints the sunken border as four bands of solid colour. The progress bar
// repaints its box several times per file, and these fills cost a fraction of a styled panel.
class PictureBox::Frame : public QWidget {
  public:
    using QWidget::QWidget;
    bool border = true;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!border) return;
        QPainter p(this);
        const int w = width(), h = height();
        const QColor shadow(128, 128, 128), dark(64, 64, 64), light(255, 255, 255),
            face(212, 208, 200);
        p.fillRect(0, 0, w, 1, shadow);
        p.fillRect(0, 0, 1, h, shadow);
        p.fillRect(1, 1, w - 2, 1, dark);
        p.fillRect(1, 1, 1, h - 2, dark);
        p.fillRect(0, h - 1, w, 1, light);
        p.fillRect(w - 1, 0, 1, h, light);
        p.fillRect(1, h - 2, w - 2, 1, face);
        p.fillRect(w - 2, 1, 1, h - 2, face);
    }
};

PictureBox::PictureBox(Container& container)
    : Control(new Frame(container.ChildArea())),
      frame_(static_cast<Frame*>(widget())),
      inner_(new QWidget(frame_)) {
    inner_->setAutoFillBackground(true);
    MarkBorder(true);
    PictureBox::ApplyGeometry();
}

void PictureBox::SetBackColor(const QColor& color) {
    QPalette palette = inner_->palette();
    palette.setColor(QPalette::Window, color);
    inner_->setPalette(palette);
}

void PictureBox::SetBorder(bool on) {
    MarkBorder(on);
    ApplyGeometry();
}

void PictureBox::MarkBorder(bool on) {
    border_ = on;
    frame_->border = on;
    // Opaque where it has a border (its four bands and the inner area cover it), so the window
    // behind is not repainted with it.
    frame_->setAttribute(Qt::WA_OpaquePaintEvent, on);
}

float PictureBox::BorderTwips() const {
    return border_ ? ToTwips(kBorderPixels) : 0.0f;
}

float PictureBox::ScaleWidth() const {
    return Width() - 2 * BorderTwips();
}
float PictureBox::ScaleHeight() const {
    return Height() - 2 * BorderTwips();
}

void PictureBox::ApplyGeometry() {
    Control::ApplyGeometry();
    const int b = border_ ? kBorderPixels : 0;
    inner_->setGeometry(b, b, std::max(0, frame_->width() - 2 * b),
                        std::max(0, frame_->height() - 2 * b));
}

void PictureBox::BringToFront() {
    frame_->raise();
}

}  // namespace forms
