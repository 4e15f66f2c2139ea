// SPDX-License-Identifier: MIT
#pragma once
// A picture box: a coloured area, with or without the default sunken border, that holds
// controls and clips them to its inner area. Held controls are positioned relative to the inner
// area, which starts inside the border.
#include <QColor>
#include <QWidget>

#include "ui/forms/control.h"

namespace forms {

// Picks the constructor that makes a picture box inside another one: a picture box passed alone
// would read as a copy.
struct Inside {};
inline constexpr Inside kInside{};

class PictureBox : public Control, public Container {
  public:
    explicit PictureBox(Container& container);
    PictureBox(Inside, PictureBox& outer) : PictureBox(static_cast<Container&>(outer)) {}

    QWidget* ChildArea() override { return inner_; }
    void SetBackColor(const QColor& color);
    // The default border is on when the box is made.
    void SetBorder(bool on);
    // The inner area in twips: the size less the border on both sides.
    float ScaleWidth() const;
    float ScaleHeight() const;

    // Puts the box above its siblings (later siblings otherwise cover earlier ones).
    void BringToFront();

  protected:
    void ApplyGeometry() override;

  private:
    class Frame;
    float BorderTwips() const;
    // The border's state without the layout that follows it (which the constructor does itself,
    // since a call of the virtual ApplyGeometry there would not reach an override).
    void MarkBorder(bool on);

    Frame* frame_;
    QWidget* inner_;
    bool border_ = true;
};

}  // namespace forms
