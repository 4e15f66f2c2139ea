// SPDX-License-Identifier: MIT
#pragma once
// The common part of every control: a Qt widget whose position and size are kept in twips.
//
// A control's Left and Top are relative to its container's child area (the window's inner area,
// a frame, or a picture box's inner area). Geometry is stored as float twips exactly as it was
// set and turned into pixels only when it is applied to the widget, so layout arithmetic on
// twips stays exact whatever the screen. Keyboard and mouse events reach the window class through
// the optional handlers below.
#include <QWidget>
#include <cstdint>
#include <functional>

#include "ui/forms/twips_geometry.h"

namespace forms {

// Something that holds controls: a window, a frame, a picture box.
class Container {
  public:
    virtual ~Container() = default;
    // The widget that the held controls' widgets are children of.
    virtual QWidget* ChildArea() = 0;
};

class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    float Left() const { return geometry_[kLeft]; }
    float Top() const { return geometry_[kTop]; }
    float Width() const { return geometry_[kWidth]; }
    float Height() const { return geometry_[kHeight]; }
    void SetLeft(float twips) { geometry_.Set(kLeft, twips); }
    void SetTop(float twips) { geometry_.Set(kTop, twips); }
    void SetWidth(float twips) { geometry_.Set(kWidth, twips); }
    void SetHeight(float twips) { geometry_.Set(kHeight, twips); }
    // Left, top, width, height at once, as the design gives them.
    void Move(float left, float top, float width, float height) {
        geometry_.SetAll(left, top, width, height);
    }

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetFocus();
    // Repaints the control and what it holds at once, without waiting for the event loop. Areas
    // that a change of geometry left to be repainted (where a label stood before it shrank) are
    // painted in the same pass.
    void Refresh();

    QWidget* widget() const { return widget_; }

    // KeyPress: the character code of the key (13 Enter, 27 Esc, the character otherwise); a
    // handler that sets it to 0 swallows the key, so the control never sees it.
    std::function<void(std::int16_t& KeyAscii)> KeyPress;
    std::function<void()> DblClick;

  protected:
    // Takes a widget that is already a child of its container's child area.
    explicit Control(QWidget* widget);
    // Puts the twips geometry onto the widget; controls whose widget is laid out differently
    // (a window's frame) override it.
    virtual void ApplyGeometry();
    // Runs first in Refresh: a control that left part of a change for its next paint makes it.
    virtual void BeforeRefresh() {}

    TwipsGeometry geometry_{[this] { ApplyGeometry(); }};

  private:
    class EventHook;
    void HookEvents();

    QWidget* widget_;
    EventHook* hook_ = nullptr;
};

// The character code of a key event as KeyPress handlers see it, 0 for keys that have none.
std::int16_t KeyAsciiOf(int key, const QString& text);

}  // namespace forms
