// SPDX-License-Identifier: MIT
#pragma once
// A check box whose Value is 0 (unchecked) or 1 (checked).
#include <QCheckBox>

#include "ui/forms/control.h"

namespace forms {

class CheckBox : public Control {
  public:
    explicit CheckBox(Container& container);

    QString Caption() const;
    void SetCaption(const QString& caption);
    int Value() const;
    void SetValue(int value);

    QCheckBox* box() const { return box_; }

  private:
    QCheckBox* box_;
};

}  // namespace forms
