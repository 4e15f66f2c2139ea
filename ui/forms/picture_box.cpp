#include "ui/forms/picture_box.h"

#include <algorithm>

#include "ui/forms/twips.h"

namespace forms {

namespace {
// The default border is two pixels deep on each side, as a sunken 3-D border is drawn.
constexpr int kBorderPixels = 2;
}  // namespace

PictureBox::PictureBox(Container& container)
    : Control(new QFrame(container.ChildArea())),
      frame_(static_cast<QFrame*>(widget())),
      inner_(new QWidget(frame_)) {
    inner_->setAutoFillBackground(true);
    SetBorder(true);
}

void PictureBox::SetBackColor(const QColor& color) {
    QPalette palette = inner_->palette();
    palette.setColor(QPalette::Window, color);
    inner_->setPalette(palette);
}

void PictureBox::SetBorder(bool on) {
    border_ = on;
    frame_->setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    frame_->setLineWidth(on ? kBorderPixels : 0);
    ApplyGeometry();
}

float PictureBox::BorderTwips() const { return border_ ? ToTwips(kBorderPixels) : 0.0f; }

float PictureBox::ScaleWidth() const { return width_ - 2 * BorderTwips(); }
float PictureBox::ScaleHeight() const { return height_ - 2 * BorderTwips(); }

void PictureBox::ApplyGeometry() {
    Control::ApplyGeometry();
    const int b = border_ ? kBorderPixels : 0;
    inner_->setGeometry(b, b, std::max(0, frame_->width() - 2 * b),
                        std::max(0, frame_->height() - 2 * b));
}

void PictureBox::BringToFront() { frame_->raise(); }

}  // namespace forms
