// SPDX-License-Identifier: MIT
#include "ui/scale_layout.h"

namespace ui {

// The product of two floats fits a double exactly, so rounding is left to the division and the
// final narrowing. With F = 9 and D = 8, an old value of 1200 gives 10800 / 8 = 1350.
float Scaler::operator()(float old) const {
    const double product = static_cast<double>(old) * static_cast<double>(f_);
    return static_cast<float>(product / static_cast<double>(d_));
}

namespace {

// The step holds a reference, so the control must outlive the table. It reads the property when it
// runs, not when the table is built, and so sees what earlier steps stored.
ScaleEntry::Step ScaleProp(forms::Control& c, Prop prop) {
    switch (prop) {
        case Prop::Top:
            return [&c](const Scaler& s) { c.SetTop(s(c.Top())); };
        case Prop::Left:
            return [&c](const Scaler& s) { c.SetLeft(s(c.Left())); };
        case Prop::Width:
            return [&c](const Scaler& s) { c.SetWidth(s(c.Width())); };
        case Prop::Height:
            return [&c](const Scaler& s) { c.SetHeight(s(c.Height())); };
    }
    // Every enumerator returns above; any other value yields an empty step.
    return {};
}

// The counterpart of ScaleProp for a window, bound to the form's own accessors; the form must
// likewise outlive the table.
ScaleEntry::Step ScaleWindowProp(forms::Form& f, Prop prop) {
    switch (prop) {
        case Prop::Top:
            return [&f](const Scaler& s) { f.SetTop(s(f.Top())); };
        case Prop::Left:
            return [&f](const Scaler& s) { f.SetLeft(s(f.Left())); };
        case Prop::Width:
            return [&f](const Scaler& s) { f.SetWidth(s(f.Width())); };
        case Prop::Height:
            return [&f](const Scaler& s) { f.SetHeight(s(f.Height())); };
    }
    return {};
}

}  // namespace

ScaleEntry ScaleEntry::ForLabel(forms::Label& label) {
    // The first step ignores the scale. Position comes after it, so Top and Left are stored once
    // the label has taken its automatic size.
    return {{[&label](const Scaler&) { label.SetAutoSize(true); }, ScaleProp(label, Prop::Top),
             ScaleProp(label, Prop::Left)}};
}

ScaleEntry ScaleEntry::ForControl(forms::Control& control, std::initializer_list<Prop> props,
                                  Step extra) {
    ScaleEntry entry;
    for (Prop prop : props) entry.steps.push_back(ScaleProp(control, prop));
    // An absent `extra` is an empty std::function, which would throw std::bad_function_call if it
    // were run as a step.
    if (extra) entry.steps.push_back(std::move(extra));
    return entry;
}

ScaleEntry ScaleEntry::ForLine(forms::Line& line) {
    return {{[&line](const Scaler& s) { line.SetX1(s(line.X1())); },
             [&line](const Scaler& s) { line.SetX2(s(line.X2())); },
             [&line](const Scaler& s) { line.SetY1(s(line.Y1())); },
             [&line](const Scaler& s) { line.SetY2(s(line.Y2())); }}};
}

ScaleEntry ScaleEntry::ForWindow(forms::Form& form, std::initializer_list<Prop> props) {
    ScaleEntry entry;
    for (Prop prop : props) entry.steps.push_back(ScaleWindowProp(form, prop));
    return entry;
}

ScaleEntry ScaleEntry::Extra(Step step) {
    return {{std::move(step)}};
}

// Steps scale the current values, so a second call on the same window scales it again: at 9 / 8,
// 200 becomes 225 and then 253.125.
void ScaleLayout(forms::Form& form, float designFontSize, const ScaleTable& table,
                 platform::PendingError& error) {
    // F is read once: the labels' automatic sizing must not change what the rest is scaled by.
    const Scaler scale(form.FontSize(), designFontSize);
    for (const ScaleEntry& entry : table) {
        for (const ScaleEntry::Step& step : entry.steps) {
            // Each step gets its own wrapper, so a failure costs one property and not the rest of
            // its entry.
            platform::ContinueOnError(error, [&] { step(scale); });
        }
    }
}

void CenterOnScreen(forms::Form& form) {
    CenterOnScreen(form, form.ScreenSize());
    // A window manager adds its frame once the window is mapped; it is centred again at the outer
    // size it then has.
    form.FollowFrame([&form] { CenterOnScreen(form); });
}

// On a screen 28800 twips wide, a window 12000 wide gets Left = 14400 - 6000 = 8400; one 30000
// wide gets -600.
void CenterOnScreen(forms::Form& form, QSizeF screenTwips) {
    form.SetTop(
        static_cast<float>(screenTwips.height() / 2 - static_cast<double>(form.OuterHeight()) / 2));
    form.SetLeft(
        static_cast<float>(screenTwips.width() / 2 - static_cast<double>(form.OuterWidth()) / 2));
}

}  // namespace ui
