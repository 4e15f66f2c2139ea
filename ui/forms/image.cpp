// SPDX-License-Identifier: MIT
#include "ui/forms/image.h"

namespace forms {

// Shows a picture through a QLabel that stretches it to its own size; the label is the only store,
// so a null pixmap counts as no picture.
Image::Image(Container& container)
    : Control(new QLabel(container.ChildArea())), label_(static_cast<QLabel*>(widget())) {
    label_->setScaledContents(true);
    label_->setAutoFillBackground(false);
    label_->setFrameShape(QFrame::NoFrame);
}

void Image::SetPicture(const QPixmap& picture) {
    label_->setPixmap(picture);
}

bool Image::HasPicture() const {
    return !label_->pixmap().isNull();
}

}  // namespace forms
