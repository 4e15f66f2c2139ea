// SPDX-License-Identifier: MIT
#include "ui/forms/check_box.h"

namespace forms {

// Wraps a QCheckBox created in the container's child area and maps its checked state to the
// numbers 0 and 1.
CheckBox::CheckBox(Container& container)
    : Control(new QCheckBox(container.ChildArea())), box_(static_cast<QCheckBox*>(widget())) {}

QString CheckBox::Caption() const {
    return box_->text();
}
void CheckBox::SetCaption(const QString& caption) {
    box_->setText(caption);
}
int CheckBox::Value() const {
    return box_->isChecked() ? 1 : 0;
}
void CheckBox::SetValue(int value) {
    // -1 also checks the box and reads back as 1.
    box_->setChecked(value != 0);
}

}  // namespace forms
