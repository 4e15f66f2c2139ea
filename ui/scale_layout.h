// SPDX-License-Identifier: MIT
#pragma once
// The font-proportional layout: each window was drawn in twips for one design font size D, and its
// load handler rescales the listed geometry by F / D, F being the point size of the window's font,
// then centres the window on its screen.
//
// A window describes its layout as a table of entries, applied in table order. Each property is
// read, scaled (old × F, then / D, in floating point) and stored back as float on its own, as one
// continue-on-error step: a step that fails becomes the pending error and the next step runs.
// Controls that no entry names keep their design geometry.
#include <QSizeF>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/errors.h"
#include "ui/forms/control.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/forms/line.h"

namespace ui {

// old × F / D for one window's load.
class Scaler {
  public:
    Scaler(float windowFontSize, float designFontSize) : f_(windowFontSize), d_(designFontSize) {}
    float operator()(float old) const;
    float F() const { return f_; }
    float D() const { return d_; }

  private:
    float f_, d_;
};

enum class Prop { Top, Left, Width, Height };

struct ScaleEntry {
    using Step = std::function<void(const Scaler&)>;
    std::vector<Step> steps;

    // A label: automatic sizing on, then Top, then Left. Its size is never scaled.
    static ScaleEntry ForLabel(forms::Label& label);
    // A control: the listed properties in the listed order, then `extra` if given.
    static ScaleEntry ForControl(forms::Control& control, std::initializer_list<Prop> props,
                                 Step extra = {});
    // A line: its end points in the order X1, X2, Y1, Y2.
    static ScaleEntry ForLine(forms::Line& line);
    // The window's inner size, in the listed order (Height, Width or Width, Height).
    static ScaleEntry ForWindow(forms::Form& form, std::initializer_list<Prop> props);
    // Any other step, in its place in the table (a font size, a line rebuilt from another).
    static ScaleEntry Extra(Step step);
};

using ScaleTable = std::vector<ScaleEntry>;

// Applies `table` to `form` with F read from the window's font.
void ScaleLayout(forms::Form& form, float designFontSize, const ScaleTable& table,
                 platform::PendingError& error);
// Centres the window on the screen it is on, from its outer size (the scaled inner size and the
// frame the window system reports) and again whenever that frame changes; the result is not
// clamped, so a window larger than the screen gets a negative Top or Left.
void CenterOnScreen(forms::Form& form);
void CenterOnScreen(forms::Form& form, QSizeF screenTwips);

}  // namespace ui
