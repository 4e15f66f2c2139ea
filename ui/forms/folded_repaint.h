// SPDX-License-Identifier: MIT
#pragma once
// Repaints of one control that come faster than a display can show them, folded into one.
//
// A window that a batch updates while it never returns to the event loop has to paint
// synchronously, inside each call. A change that comes less than a frame (about 16 ms) after
// the control's last paint is left waiting instead: the next change or PaintIfDue after that
// frame paints it, and Flush paints it at once, for the moments when the last state must be on
// the screen. The change itself is made at once by the caller; only the paint waits. Times are
// milliseconds of one clock that the caller reads once for all its controls.
#include <QtGlobal>
#include <limits>

#include "ui/forms/control.h"

namespace forms {

class FoldedRepaint {
  public:
    static constexpr qint64 kFrameMs = 16;

    explicit FoldedRepaint(Control& control) : control_(control) {}

    // The control changed: painted now when its last paint is a frame old, left waiting if not.
    void Changed(qint64 now);
    // Paints a waiting change whose frame has passed.
    void PaintIfDue(qint64 now);
    // Paints a waiting change now.
    void Flush(qint64 now);

  private:
    void Paint(qint64 now);

    Control& control_;
    qint64 lastPaint_ = std::numeric_limits<qint64>::min() / 2;
    bool waiting_ = false;
};

}  // namespace forms
