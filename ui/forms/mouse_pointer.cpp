// SPDX-License-Identifier: MIT
#include "ui/forms/mouse_pointer.h"

#include <QApplication>
#include <QCursor>

namespace forms {

namespace {
// Keeps at most one override cursor of its own on Qt's stack, by taking the old one off before
// putting on the next. The observer hears repeated shapes too.
int currentShape = kPointerDefault;
std::function<void(int)>& Observer() {
    static std::function<void(int)> observer;
    return observer;
}
}  // namespace

void SetMousePointer(int shape) {
    if (Observer()) Observer()(shape);
    if (shape == currentShape) return;
    if (currentShape != kPointerDefault) QApplication::restoreOverrideCursor();
    if (shape == kPointerHourglass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Other shapes put no override on the stack, so they count as the default and nothing is taken
    // off later.
    currentShape = shape == kPointerHourglass ? kPointerHourglass : kPointerDefault;
}

int MousePointer() {
    return currentShape;
}

void ObserveMousePointer(std::function<void(int shape)> observer) {
    Observer() = std::move(observer);
}

}  // namespace forms
