// SPDX-License-Identifier: MIT
#pragma once
// An image: a picture drawn stretched to the control's size, with no border and no background
// of its own. Double clicks reach the window class through the control's DblClick handler.
#include <QLabel>
#include <QPixmap>

#include "ui/forms/control.h"

namespace forms {

class Image : public Control {
  public:
    explicit Image(Container& container);

    void SetPicture(const QPixmap& picture);
    bool HasPicture() const;

    QLabel* label() const { return label_; }

  private:
    QLabel* label_;
};

}  // namespace forms
