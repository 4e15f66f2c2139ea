// SPDX-License-Identifier: MIT
#include "ui/forms/folded_repaint.h"

namespace forms {

// Marks the change and paints it if due: after a paint at 100, a change at 105 waits until a call
// at 116.
void FoldedRepaint::Changed(qint64 now) {
    waiting_ = true;
    PaintIfDue(now);
}

void FoldedRepaint::PaintIfDue(qint64 now) {
    if (waiting_ && now - lastPaint_ >= kFrameMs) Paint(now);
}

void FoldedRepaint::Flush(qint64 now) {
    if (waiting_) Paint(now);
}

void FoldedRepaint::Paint(qint64 now) {
    control_.Refresh();
    waiting_ = false;
    lastPaint_ = now;
}

}  // namespace forms
