// SPDX-License-Identifier: MIT
#pragma once
// A push button. Its click reaches the window class through Click; an ampersand in the caption
// makes the next letter its access key (Alt and the letter press it).
#include <QPushButton>
#include <functional>

#include "ui/forms/control.h"

namespace forms {

class CommandButton : public Control {
  public:
    explicit CommandButton(Container& container);

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Presses the button as a click would.
    void Press();

    std::function<void()> Click;

    QPushButton* button() const { return button_; }

  private:
    QPushButton* button_;
};

}  // namespace forms
