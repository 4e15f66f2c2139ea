// SPDX-License-Identifier: MIT
#include "ui/forms/control.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui/forms/twips.h"

namespace forms {

// Forwards the widget's key presses and double clicks to the control's handlers. It is installed
// on the widget itself, so it sees the events before the widget acts on them.
class Control::EventHook : public QObject {
  public:
    EventHook(Control& control, QObject* parent) : QObject(parent), control_(control) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && control_.KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            std::int16_t ascii = KeyAsciiOf(key->key(), key->text());
            if (ascii != 0) {
                control_.KeyPress(ascii);
                if (ascii == 0) return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick && control_.DblClick) {
            control_.DblClick();
            return true;
        }
        return false;
    }

  private:
    Control& control_;
};

std::int16_t KeyAsciiOf(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return 13;
    if (key == Qt::Key_Escape) return 27;
    if (text.size() == 1) return static_cast<std::int16_t>(text.at(0).unicode());
    return 0;
}

Control::Control(QWidget* widget) : widget_(widget) {
    HookEvents();
}

// The widget belongs to its Qt parent, which deletes it with the window.
Control::~Control() = default;

void Control::HookEvents() {
    hook_ = new EventHook(*this, widget_);
    widget_->installEventFilter(hook_);
}

void Control::ApplyGeometry() {
    // The size is rounded on its own rather than from the rounded edges, so that a size derived
    // from another in twips (a fill as wide as its trough's inner area) matches it in pixels.
    widget_->setGeometry(ToPixels(Left()), ToPixels(Top()), ToPixels(Width()), ToPixels(Height()));
}

bool Control::Visible() const {
    return !widget_->isHidden();
}
void Control::SetVisible(bool visible) {
    widget_->setVisible(visible);
}
bool Control::Enabled() const {
    return widget_->isEnabled();
}
void Control::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}
void Control::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}
void Control::Refresh() {
    BeforeRefresh();
    widget_->repaint();
}

}  // namespace forms
