// SPDX-License-Identifier: MIT
#include "ui/forms/frame.h"

namespace forms {

// Qt's group box already gives the access-key behaviour wanted here: its mnemonic moves the focus
// to the next widget in the focus chain that lies inside it and accepts focus.
Frame::Frame(Container& container)
    : Control(new QGroupBox(container.ChildArea())), box_(static_cast<QGroupBox*>(widget())) {
    box_->setFocusPolicy(Qt::NoFocus);
}

QString Frame::Caption() const {
    return box_->title();
}
void Frame::SetCaption(const QString& caption) {
    box_->setTitle(caption);
}

}  // namespace forms
