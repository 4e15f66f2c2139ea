// SPDX-License-Identifier: MIT
// The form layer: twips to pixels in one place, controls placed from twips, labels that size
// themselves, picture boxes with an inner area, the set-shape mouse pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "ui/forms/command_button.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/forms/picture_box.h"
#include "ui/forms/twips.h"

namespace {

// A pixel is 15 twips, so 22.5 is 1.5 pixels and becomes 2, while -22.5 becomes -2 rather than -1.
// 7946.25 / 15 = 529.75 gives 530, which truncation would turn into 529.
TEST(Twips, RoundToTheNearestPixelWithHalvesAwayFromZero) {
    struct Case {
        float twips;
        int pixels;
    };
    const Case cases[] = {{0, 0},     {7, 0},       {7.5f, 1}, {15, 1},        {22.4f, 1},
                          {22.5f, 2}, {-22.5f, -2}, {120, 8},  {7946.25f, 530}};
    for (const Case& c : cases) {
        EXPECT_EQ(forms::ToPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(forms::ToTwips(8), 120.0f);
}

// The twips given are stored apart from the widget's whole pixels, so reading a property back
// never returns a rounded value.
TEST(Controls, KeepTheirTwipsExactlyAndPlaceTheWidgetInPixels) {
    forms::Form form;
    forms::CommandButton button(form);
    button.Move(120.5f, 240, 615, 375);
    EXPECT_EQ(button.Left(), 120.5f);
    // 120.5 / 15 = 8.03 rounds to 8; the other three divide evenly into 16, 41 and 25.
    EXPECT_EQ(button.widget()->geometry(), QRect(8, 16, 41, 25));
    // 7 twips is 0.47 of a pixel: the widget shrinks to zero width, yet the control still reports
    // 7.
    button.SetWidth(7.0f);
    EXPECT_EQ(button.Width(), 7.0f);
    EXPECT_EQ(button.widget()->width(), 0);
}

TEST(Labels, SizeThemselvesToTheirCaptionAndGrowToTheRight) {
    forms::Form form;
    forms::Label label(form);
    label.Move(1680, 90, 225, 195);
    label.SetCaption(QStringLiteral("0%"));
    EXPECT_EQ(label.Width(), 225.0f) << "without automatic sizing the design size stays";

    // Turning automatic sizing on resizes to the caption already set, without waiting for the next
    // one.
    label.SetAutoSize(true);
    // Measured with the label's own font, so the expected size holds whatever font the platform
    // supplies.
    const QFontMetrics metrics(label.label()->font());
    EXPECT_EQ(label.Width(), forms::ToTwips(metrics.horizontalAdvance(QStringLiteral("0%"))));
    EXPECT_EQ(label.Height(), forms::ToTwips(metrics.height()));

    const float narrow = label.Width();
    label.SetCaption(QStringLiteral("100%"));
    EXPECT_GT(label.Width(), narrow);
    EXPECT_EQ(label.Left(), 1680.0f);
    EXPECT_EQ(label.Top(), 90.0f);
}

TEST(PictureBoxes, HoldControlsInTheAreaInsideTheirBorder) {
    forms::Form form;
    forms::PictureBox withBorder(form);
    withBorder.Move(240, 600, 3615, 375);
    // The border takes 2 pixels, or 30 twips, on each side: 3615 - 60 = 3555 and 375 - 60 = 315.
    EXPECT_EQ(withBorder.ScaleWidth(), 3555.0f);
    EXPECT_EQ(withBorder.ScaleHeight(), 315.0f);
    EXPECT_EQ(withBorder.ChildArea()->geometry(), QRect(2, 2, 237, 21));

    forms::PictureBox plain(forms::kInside, withBorder);
    plain.SetBorder(false);
    // 375 twips is 25 pixels, taller than the 21 inside the outer box; the inner box keeps its
    // full height all the same.
    plain.Move(0, 0, 3555, 375);
    EXPECT_EQ(plain.ScaleWidth(), 3555.0f);
    EXPECT_EQ(plain.ChildArea()->geometry(), QRect(0, 0, 237, 25));
    EXPECT_EQ(plain.widget()->parentWidget(), withBorder.ChildArea());
}

TEST(Forms, KeepTheirInnerSizeWhenTheWindowSystemAddsAFrame) {
    forms::Form form;
    form.SetBorder(forms::BorderStyle::FixedSingle, true, false, true);
    form.Move(3600, 1440, 4095.5f, 1095);
    EXPECT_EQ(form.window()->size(), QSize(273, 73));
    EXPECT_EQ(form.OuterWidth(), 4095.5f) << "no frame before the window is shown";
    // The offscreen platform frames a shown window, as a window manager does; the frame comes on
    // top of the inner size, which stays what the twips say.
    form.Show();
    // The frame is measured only after the pending window events have been handled.
    QCoreApplication::processEvents();
    const QRect frame = form.window()->frameGeometry();
    // Without a real frame the outer size checks below would compare the inner size with itself.
    ASSERT_GT(frame.width(), 273);
    EXPECT_EQ(form.window()->size(), QSize(273, 73));
    EXPECT_EQ(form.Width(), 4095.5f);
    EXPECT_EQ(form.ScaleWidth(), 4095.5f);
    EXPECT_EQ(form.ScaleHeight(), 1095.0f);
    // Only the frame's pixels are converted, so the half twip in 4095.5 survives in the outer
    // width.
    EXPECT_EQ(form.OuterWidth(), 4095.5f + forms::ToTwips(frame.width() - 273));
    EXPECT_EQ(form.OuterHeight(), 1095.0f + forms::ToTwips(frame.height() - 73));
    EXPECT_EQ(frame.topLeft(), QPoint(240, 96)) << "Left and Top place the frame";
}

TEST(Forms, UnloadingEndsAModalShowingAndRunsTheHandlerOnce) {
    forms::Form form;
    form.Move(0, 0, 3000, 2000);
    int unloaded = 0;
    form.Unloaded = [&] { ++unloaded; };
    forms::CommandButton ok(form);
    ok.Click = [&] { form.Unload(); };
    // Queued, because ShowModal blocks: the press runs once its event loop is turning, and the
    // test goes on only if Unload ends that loop.
    QMetaObject::invokeMethod(
        ok.button(), [&] { ok.Press(); }, Qt::QueuedConnection);
    form.ShowModal();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(form.window()->isVisible());
    // Unloading a form that is already unloaded must not call the handler again.
    form.Unload();
    EXPECT_EQ(unloaded, 1);
}

// Qt keeps override cursors on a stack, where two pushes need two restores; the pointer here is a
// single value instead.
TEST(MousePointer, SettingAShapeReplacesThePreviousOne) {
    forms::SetMousePointer(forms::kPointerHourglass);
    forms::SetMousePointer(forms::kPointerHourglass);
    EXPECT_EQ(forms::MousePointer(), forms::kPointerHourglass);
    // Stops the test here on null, since the next line dereferences the cursor.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    forms::SetMousePointer(forms::kPointerDefault);
    EXPECT_EQ(forms::MousePointer(), forms::kPointerDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one default undoes two hourglasses";
}

}  // namespace
