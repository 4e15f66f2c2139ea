// SPDX-License-Identifier: MIT
#pragma once
// A frame: a captioned border that holds controls. An ampersand in the caption makes the next
// letter its access key, which moves the focus to the first control inside that can take it.
#include <QGroupBox>

#include "ui/forms/control.h"

namespace forms {

class Frame : public Control, public Container {
  public:
    explicit Frame(Container& container);

    QWidget* ChildArea() override { return box_; }
    QString Caption() const;
    void SetCaption(const QString& caption);

    QGroupBox* box() const { return box_; }

  private:
    QGroupBox* box_;
};

}  // namespace forms
