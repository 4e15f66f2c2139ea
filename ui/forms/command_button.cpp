// SPDX-License-Identifier: MIT
#include "ui/forms/command_button.h"

namespace forms {

namespace {
// Wraps a QPushButton and passes its clicks, real or made by Press, to the Click handler.
// Auto-default is off, so Enter in a dialog does not press a button merely because it has the
// focus.
QPushButton* NewButton(Container& container) {
    auto* button = new QPushButton(container.ChildArea());
    button->setAutoDefault(false);
    return button;
}
}  // namespace

CommandButton::CommandButton(Container& container)
    : Control(NewButton(container)), button_(static_cast<QPushButton*>(widget())) {
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        // Looked up at each click, so Click may be assigned later or left empty.
        if (Click) Click();
    });
}

QString CommandButton::Caption() const {
    return button_->text();
}
void CommandButton::SetCaption(const QString& caption) {
    button_->setText(caption);
}
void CommandButton::Press() {
    button_->click();
}

}  // namespace forms
