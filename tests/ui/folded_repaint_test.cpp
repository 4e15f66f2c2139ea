// SPDX-License-Identifier: MIT
// Repaints folded to a display frame: a change is painted at once when the control's last paint
// is a frame old or older, and otherwise waits for the next change, a due check or a flush.
#include "ui/forms/folded_repaint.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "ui/forms/form.h"

namespace {

// A control that counts its paints.
class CountedControl : public forms::Control {
  public:
    explicit CountedControl(forms::Container& c) : Control(new QWidget(c.ChildArea())) {}
    int paints = 0;

  protected:
    void BeforeRefresh() override { ++paints; }
};

TEST(FoldedRepaint, AChangeAFrameAfterTheLastPaintIsPaintedAtOnce) {
    constexpr qint64 kFrame = forms::FoldedRepaint::kFrameMs;
    struct Case {
        const char* name;
        qint64 after;  // ms after the last paint
        bool paintedAtOnce;
    };
    const Case cases[] = {
        {"in the same millisecond", 0, false},
        {"a millisecond short of a frame", kFrame - 1, false},
        {"exactly one frame", kFrame, true},
        {"more than a frame", kFrame + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Form form;
        CountedControl control(form);
        forms::FoldedRepaint folded(control);
        folded.Changed(1000);
        ASSERT_EQ(control.paints, 1) << "the first change is painted at once";
        folded.Changed(1000 + c.after);
        EXPECT_EQ(control.paints, c.paintedAtOnce ? 2 : 1);
        folded.PaintIfDue(1000 + kFrame - 1);
        EXPECT_EQ(control.paints, c.paintedAtOnce ? 2 : 1) << "not due before its frame";
        folded.Flush(1000 + kFrame - 1);
        EXPECT_EQ(control.paints, 2) << "a flush paints what waits, and only that";
        folded.Flush(1000 + kFrame - 1);
        EXPECT_EQ(control.paints, 2) << "nothing waits any more";
    }
}

}  // namespace
