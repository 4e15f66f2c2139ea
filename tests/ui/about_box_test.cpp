// SPDX-License-Identifier: MIT
// frmAbout: its layout at two font sizes and on a second opening, the bouncing icon on the real
// window (first tick, the turns at the bottom, the right and at 0, a fresh start on reopening, a
// failing tick), the feedback message and the ways to close it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QTimer>
#include <memory>
#include <string>

#include "support/scripted_ui.h"
#include "ui/dialog_hooks.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/frm_about.h"
#include "window_fakes.h"

namespace {

using testing_support::Utf8;
using ui_testing::Press;
using ui_testing::ScopedFontSize;
using ui_testing::ScriptedBoxes;

// A filled picture is enough for the layout and bounce tests. It is not null, and at 15 twips to
// the pixel its 32 pixel sides come to the 480 twips that the size checks expect. QPixmap needs a
// running QGuiApplication, so call this from inside a test and not from a static initialiser.
QPixmap SmallIcon() {
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    return icon;
}

class AboutBox : public ::testing::Test {
  protected:
    // Loads the box; shown, unless the test needs the inner area without a window frame.
    ui::frmAbout& Open(bool show = true) {
        // The assignment destroys the box the fixture held before, so a reference from an earlier
        // Open dangles from here on. The new box is constructed first and the old one released
        // after it.
        box = std::make_unique<ui::frmAbout>(error, boxes, SmallIcon(), nullptr);
        box->Form_Load();
        // Form_Load has already run by now, so a box that is not shown still has its layout and an
        // enabled timer.
        if (show) box->Me.Show();
        return *box;
    }

    // The box is given the error and the message boxes in its constructor. Members are destroyed
    // in reverse order, so declaring the box last makes it go first.
    platform::PendingError error;
    ScriptedBoxes boxes;
    std::unique_ptr<ui::frmAbout> box;
};

TEST_F(AboutBox, ScalesItsDesignByFontOverNineAndThreeQuartersPoints) {
    // The body runs once for each scale, and k multiplies every design measure in twips. With k =
    // 2 the OK button is expected at 8160, 960 instead of 4080, 480.
    ui_testing::AtTheDesignFontAndTwice([&](float k) {
        ui::frmAbout& a = Open();
        EXPECT_EQ(a.Label1[0].FontSize(), 15.75f * k);
        struct Place {
            float left, top;
        };
        // The notice labels 2 and 3 are drawn at Left 1800 and shown 120 twips left of it.
        const Place places[6] = {{480, 120},   {720, 480},  {1680, 870},
                                 {1680, 1080}, {240, 1425}, {240, 1635}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(a.Label1[i].Left(), places[i].left * k) << "Label1(" << i << ")";
            EXPECT_EQ(a.Label1[i].Top(), places[i].top * k) << "Label1(" << i << ")";
            EXPECT_TRUE(a.Label1[i].AutoSize());
        }
        EXPECT_EQ(a.Command1.Left(), 4080 * k);
        EXPECT_EQ(a.Command1.Top(), 480 * k);
        EXPECT_EQ(a.Command1.Width(), 1215 * k);
        EXPECT_EQ(a.Command1.Height(), 375 * k);
        EXPECT_EQ(a.Image1.Left(), 240 * k);
        EXPECT_EQ(a.Image1.Top(), 120 * k);
        // Only the icon's position follows the font. Its size stays 480 twips at either scale, so
        // no k appears here.
        EXPECT_EQ(a.Image1.Width(), 480.0f);
        EXPECT_EQ(a.Image1.Height(), 480.0f);
        EXPECT_EQ(a.Line1.X1(), 240 * k);
        EXPECT_EQ(a.Line1.X2(), 5280 * k);
        EXPECT_EQ(a.Line1.Y1(), 1320 * k);
        EXPECT_EQ(a.Line1.Y2(), 1320 * k);
        // The second line lies 15 twips outside the first at both ends and 15 below it, and that
        // offset is not scaled. With k = 2 it starts at 480 - 15 = 465, not at 450.
        EXPECT_EQ(a.Line2.X1(), 240 * k - 15);
        EXPECT_EQ(a.Line2.X2(), 5280 * k + 15);
        EXPECT_EQ(a.Line2.Y1(), 1320 * k + 15);
        EXPECT_EQ(a.Line2.Y2(), 1320 * k + 15);
        ui_testing::ExpectInnerSizeAndCentred(a.Me, 5550 * k, 2190 * k);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(forms::MousePointer(), forms::kPointerDefault);
        // The box is released while the font of this round still applies, so the next round does
        // not construct its box beside an old one.
        box.reset();
    });
}

TEST_F(AboutBox, ShowsItsTextsLinesAndIcon) {
    ui::frmAbout& a = Open();
    EXPECT_EQ(a.Me.Caption().toStdString(), "バージョン情報");
    EXPECT_EQ(a.Label1[0].Caption().toStdString(), "Devezar for Windows");
    EXPECT_EQ(a.Label1[1].Caption().toStdString(), "Ver1.00 (32bit版)");
    for (int i = 2; i < 6; ++i) EXPECT_FALSE(a.Label1[i].Caption().isEmpty()) << i;
    // QFontInfo tells which font was really resolved, whereas QFont would only repeat the family
    // asked for. A machine without a Mincho font therefore fails here. The family may be reported
    // under its Latin or its Japanese name, so either is accepted.
    const QString family = QFontInfo(a.Label1[0].Font()).family();
    EXPECT_TRUE(family.contains(QStringLiteral("Mincho")) ||
                family.contains(QStringLiteral("明朝")))
        << family.toStdString();
    EXPECT_EQ(a.Line1.BorderColor(), QColor(128, 128, 128));
    EXPECT_EQ(a.Line1.BorderWidth(), 2);
    EXPECT_EQ(a.Line2.BorderColor(), QColor(255, 255, 255));
    EXPECT_EQ(a.Line2.BorderWidth(), 1);
    EXPECT_TRUE(a.Image1.HasPicture());
    EXPECT_TRUE(a.Image1.label()->hasScaledContents());
    EXPECT_EQ(a.Command1.Caption().toStdString(), "OK(&Y)");
    // A default button is pressed by Enter from elsewhere in the dialog, which the closing test
    // relies on for its Enter case.
    EXPECT_TRUE(a.Command1.button()->isDefault());
    EXPECT_EQ(a.Timer1.Interval(), 100);
    EXPECT_TRUE(a.Timer1.Enabled());
}

TEST_F(AboutBox, TheIconBouncesOffTheBottomTheRightAndZero) {
    ScopedFontSize font(9.75);
    ui::frmAbout& a = Open(false);
    a.Timer1.SetEnabled(false);  // the ticks below are the only ones
    // Not shown, the window has no frame: the inner area is the outer 5550 x 2190. The bottom test
    // fires once Top + 480 + 60 >= 2190, i.e. from Top 1650; the right one from Left 5010.
    ASSERT_EQ(a.Me.ScaleHeight(), 2190.0f);
    ASSERT_EQ(a.Me.ScaleWidth(), 5550.0f);
    // The expected state after the given number of ticks. A flag of 0 means growing coordinates,
    // down or right, and 1 means up or left.
    struct Row {
        int tick;
        float top;
        int vertical;
        float left;
        int horizontal;
    };
    // Each tick first decides the direction from the present position and then moves 120 twips
    // each way, so a turn shows one tick after the limit is reached. Going right, Left is 240 + 40
    // x 120 = 5040 at tick 40. That is past 5010, so tick 41 moves back to 4920, and 41 further
    // steps bring it to 0 at tick 82.
    const Row rows[] = {
        {1, 240, 0, 360, 0},     // the first step from 240, 120
        {13, 1680, 0, 1800, 0},  // 1680 + 540 passes 2190 ...
        {14, 1560, 1, 1920, 0},  // ... so this tick already goes up
        {27, 0, 1, 3480, 0},     // Top reaches 0 ...
        {28, 120, 0, 3600, 0},   // ... and the next tick goes down again
        {40, 1560, 0, 5040, 0},  // 5040 + 540 passes 5550 ...
        {41, 1680, 0, 4920, 1},  // ... so this tick already goes left
        {42, 1560, 1, 4800, 1}, {82, 120, 1, 0, 1}, {83, 0, 1, 120, 0},
    };
    int tick = 0;
    for (const Row& row : rows) {
        // Rows must stand in rising tick order, because the loop only runs the icon forward from
        // where the last row left it.
        while (tick < row.tick) {
            a.Timer1_Timer();
            ++tick;
            // Checked at every tick and not just at the rows: 0 may be reached, but a further step
            // past it would give -120.
            ASSERT_GT(a.Image1.Top(), -120.0f);
            ASSERT_GT(a.Image1.Left(), -120.0f);
        }
        EXPECT_EQ(a.Image1.Top(), row.top) << "tick " << tick;
        EXPECT_EQ(a.VerticalFlag(), row.vertical) << "tick " << tick;
        EXPECT_EQ(a.Image1.Left(), row.left) << "tick " << tick;
        EXPECT_EQ(a.HorizontalFlag(), row.horizontal) << "tick " << tick;
        EXPECT_TRUE(a.Image1.Visible()) << "shown again after the move";
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AboutBox, AReopenedBoxStartsAgainFromTheDesignPositionGoingDownAndRight) {
    ScopedFontSize font(9.75);
    ui::frmAbout& first = Open(false);
    // Top passes the bottom limit at tick 13 and turns at tick 14, so after 20 ticks the icon is
    // on its way up. Without that, the flags checked after reopening would be 0 anyway.
    for (int tick = 0; tick < 20; ++tick) first.Timer1_Timer();
    ASSERT_EQ(first.VerticalFlag(), 1);
    first.Command1.Press();
    EXPECT_FALSE(first.Timer1.Enabled()) << "the timer stops with the box";

    // This call destroys the first box, so `first` must not be used below.
    ui::frmAbout& again = Open(false);
    EXPECT_EQ(again.Image1.Left(), 240.0f);
    EXPECT_EQ(again.Image1.Top(), 120.0f);
    EXPECT_EQ(again.VerticalFlag(), 0);
    EXPECT_EQ(again.HorizontalFlag(), 0);
    EXPECT_TRUE(again.Timer1.Enabled());
    again.Timer1_Timer();
    EXPECT_EQ(again.Image1.Left(), 360.0f);
    EXPECT_EQ(again.Image1.Top(), 240.0f);
}

TEST_F(AboutBox, AFailedTickIsReportedOnceAndStopsTheAnimation) {
    ScopedFontSize font(9.75);
    ui::frmAbout& a = Open();
    // The error is left pending before the tick and the tick is called directly, so the failure
    // arises at a known moment. The handler has to consume it: one message, nothing pending
    // afterwards, and a stopped timer so that later ticks cannot repeat the message.
    error.Set(platform::PlatformError(platform::ErrorNumber::DeviceIo));
    a.Timer1_Timer();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Utf8(boxes.shown[0].text), "デバイス I/O エラーです。");
    EXPECT_EQ(boxes.shown[0].style, 0);
    EXPECT_FALSE(boxes.shown[0].title.has_value());
    EXPECT_FALSE(error.IsPending());
    EXPECT_FALSE(a.Timer1.Enabled());
    EXPECT_TRUE(a.Me.IsLoaded()) << "the box stays open and usable";
    EXPECT_TRUE(a.Image1.Visible());
    a.Command1.Press();
    EXPECT_FALSE(a.Me.IsLoaded());
}

TEST_F(AboutBox, DoubleClickingTheIconShowsTheFeedbackMessage) {
    ui::frmAbout& a = Open();
    const QPointF at(8, 8);
    // The event is built by hand and sent straight to the icon's widget, so it arrives wherever
    // the icon has moved to. sendEvent returns only after the handlers have run, so the message
    // can be checked on the next line.
    QMouseEvent click(QEvent::MouseButtonDblClick, at, a.Image1.widget()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a.Image1.widget(), &click);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style, 64);
    EXPECT_EQ(boxes.shown[0].title, std::optional<std::u16string>(u"Razeduz Tool"));
    EXPECT_EQ(Utf8(boxes.shown[0].text),
              "バグレポート、ご感想、ご質問、今後のバージョンアップ時の希望、\n"
              "お問い合わせ等は、電子メールでお願いします。");
    EXPECT_TRUE(a.Me.IsLoaded());
}

TEST_F(AboutBox, ClosesByOkEnterAndEsc) {
    struct Case {
        const char* name;
        std::function<void(ui::frmAbout&)> act;
    };
    const Case cases[] = {
        {"OK", [](ui::frmAbout& a) { a.Command1.Press(); }},
        {"Esc on OK", [](ui::frmAbout& a) { Press(a.Command1.widget(), Qt::Key_Escape); }},
        {"Esc on the window", [](ui::frmAbout& a) { Press(a.Me.window(), Qt::Key_Escape); }},
        {"Enter on the window", [](ui::frmAbout& a) { Press(a.Me.window(), Qt::Key_Return); }},
        {"the title bar", [](ui::frmAbout& a) { a.Me.window()->close(); }},
    };
    // Every way of closing gets a freshly loaded box. Closing unloads the window but the fixture
    // still owns the object, which is why its state can be read after the act.
    for (const Case& c : cases) {
        ui::frmAbout& a = Open();
        c.act(a);
        EXPECT_FALSE(a.Me.IsLoaded()) << c.name;
        EXPECT_FALSE(a.Timer1.Enabled()) << c.name;
    }
}

TEST_F(AboutBox, TheModalBoxOpensWithTheFocusOnOkAndTheProgramsIcon) {
    // The box is gone when RunAboutBox returns, so what is needed of it is read while it is up.
    std::string focused;
    bool iconShown = false;
    // RunAboutBox blocks in its own event loop, so the checks are queued beforehand and run once
    // that loop turns. The captured locals outlive the call and carry the results out.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->windowTitle().toStdString(), "バージョン情報");
        QWidget* focus = modal->focusWidget();
        ASSERT_NE(focus, nullptr);
        focused = focus->objectName().toStdString();
        auto* image = modal->findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_NE(image, nullptr);
        iconShown = !image->pixmap().isNull();
        // Esc has to come last. It ends the modal loop, and the widgets read above go away with
        // the box.
        Press(modal, Qt::Key_Escape);
    });
    ui::RunAboutBox(boxes, nullptr);
    EXPECT_EQ(focused, "Command1");
    EXPECT_TRUE(iconShown);
}

}  // namespace
