// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology is told about widgets whose class says nothing of their job: a plain
// widget is exposed by Qt with the generic client role (a "filler" to a screen reader), which a
// window, a dialog or a painted progress bar is not. A widget given a role here is exposed with
// that role and, for a progress bar, its value; what it holds is then hidden, since the role says
// all of it (the bar's fill and its two percentage labels are one progress bar).
#include <QAccessible>
#include <QWidget>
#include <functional>

namespace forms {

void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
// Exposes `widget` as a progress bar from 0 to 100 whose value `percent` reads.
void SetAccessibleProgressBar(QWidget* widget, std::function<int()> percent);
// Tells assistive technology that the value of a progress bar set up above has changed.
void AccessibleValueChanged(QWidget* widget);

}  // namespace forms
