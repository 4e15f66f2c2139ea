#include "ui/forms/mouse_pointer.h"

#include <QApplication>
#include <QCursor>

namespace forms {

namespace {
int currentShape = kPointerDefault;
}  // namespace

void SetMousePointer(int shape) {
    if (shape == currentShape) return;
    if (currentShape != kPointerDefault) QApplication::restoreOverrideCursor();
    if (shape == kPointerHourglass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    currentShape = shape == kPointerHourglass ? kPointerHourglass : kPointerDefault;
}

int MousePointer() { return currentShape; }

}  // namespace forms
