// SPDX-License-Identifier: MIT
// The layout rule on a small window of its own: the order of the steps, the factor read once,
// failures skipped one step at a time, and centring from the scaled size.
#include "ui/scale_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/command_button.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/forms/line.h"

namespace {

using ui::Prop;
using ui::ScaleEntry;

struct SmallWindow {
    explicit SmallWindow(double points) {
        QFont font = form.window()->font();
        font.setPointSizeF(points);
        form.window()->setFont(font);
        form.Move(0, 0, 3855, 3150);
        button.Move(2400, 240, 1215, 375);
        label.Move(240, 120, 900, 195);
        label.SetCaption(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ(&D):"));
        line.SetEnds(240, 1320, 5280, 1320);
    }
    // The form must stay the first member: the controls are constructed with it, and as members
    // are destroyed in reverse order it outlives them.
    forms::Form form;
    forms::CommandButton button{form};
    forms::Label label{form};
    forms::Line line{form};
};

TEST(ScaleLayout, ScalesEachListedPropertyByFOverDInTableOrder) {
    SmallWindow w(19.5);  // k = 2 against D = 9.75
    std::vector<std::string> order;
    platform::PendingError error;
    ui::ScaleLayout(w.form, 9.75f,
                    {ScaleEntry::ForLabel(w.label),
                     ScaleEntry::ForControl(w.button, {Prop::Top, Prop::Left, Prop::Width},
                                            [&](const ui::Scaler& s) {
                                                order.push_back("extra");
                                                // The extra step runs after its entry's listed
                                                // properties, so it already sees the scaled width:
                                                // 1215 * 2 = 2430.
                                                EXPECT_EQ(w.button.Width(), 2430.0f);
                                                // Height is not in the button's list, so this step
                                                // alone sets it: 375 * 2 + 120 = 870, with the 120
                                                // added unscaled.
                                                w.button.SetHeight(s(375) + 120);
                                            }),
                     ScaleEntry::ForLine(w.line), ScaleEntry::ForWindow(w.form, {Prop::Width})},
                    error);
    EXPECT_FALSE(error.IsPending());
    EXPECT_EQ(order, std::vector<std::string>{"extra"});
    EXPECT_EQ(w.label.Top(), 240.0f);
    EXPECT_EQ(w.label.Left(), 480.0f);
    EXPECT_TRUE(w.label.AutoSize());
    EXPECT_EQ(w.button.Top(), 480.0f);
    EXPECT_EQ(w.button.Left(), 4800.0f);
    EXPECT_EQ(w.button.Height(), 870.0f);
    EXPECT_EQ(w.line.X1(), 480.0f);
    EXPECT_EQ(w.line.X2(), 10560.0f);
    // Both ends go from 1320 to 2640, so a horizontal line stays horizontal.
    EXPECT_EQ(w.line.Y1(), 2640.0f);
    EXPECT_EQ(w.line.Y2(), 2640.0f);
    EXPECT_EQ(w.form.Width(), 7710.0f);
    EXPECT_EQ(w.form.Height(), 3150.0f) << "not listed, so not scaled";
}

TEST(ScaleLayout, ValuesThatTheRuleMakesWholeOrQuarterAreExact) {
    // 9.75 / 9 is 13 / 12: design values that are multiples of 3 twips scale to exact floats.
    const ui::Scaler s(9.75f, 9.0f);
    // The comparison is exact: 7335 / 12 * 13 = 7946.25 and 3090 / 12 * 13 = 3347.5, which a float
    // holds without rounding.
    EXPECT_EQ(s(7335), 7946.25f);
    EXPECT_EQ(s(3090), 3347.5f);
    EXPECT_EQ(ui::Scaler(9.0f, 9.0f)(6330), 6330.0f);
}

TEST(ScaleLayout, AFailingStepIsSkippedAndTheRestStillRuns) {
    SmallWindow w(9.75);
    platform::PendingError error;
    // D is halved while the font stays at 9.75 points, so k is 2 here too.
    ui::ScaleLayout(w.form, 9.75f / 2,
                    {ScaleEntry::Extra([](const ui::Scaler&) {
                         // The exception must not leave ScaleLayout: it ends up in error, and the
                         // button's entry after it still takes Top from 240 to 480.
                         throw platform::PlatformError(platform::ErrorNumber::Unexpected);
                     }),
                     ScaleEntry::ForControl(w.button, {Prop::Top})},
                    error);
    EXPECT_TRUE(error.IsPending());
    EXPECT_EQ(error.Number(), platform::ErrorNumber::Unexpected);
    EXPECT_EQ(w.button.Top(), 480.0f);
}

TEST(CenterOnScreen, UsesTheScaledOuterSizeAndDoesNotClamp) {
    struct Case {
        const char* name;
        float width, height;
        QSizeF screen;
        float left, top;
    };
    // Each expected corner is half the difference between screen and window, in twips: (9600 -
    // 4095) / 2 = 2752.5. For the oversized window (9600 - 12000) / 2 = -1200 stays negative
    // instead of being raised to 0.
    const Case cases[] = {
        {"progress window on 640 x 480", 4095, 1095, {9600, 7200}, 2752.5f, 3052.5f},
        {"main window on 1024 x 768", 7560, 3090, {15360, 11520}, 3900, 4215},
        {"larger than the screen", 12000, 9000, {9600, 7200}, -1200, -900},
    };
    for (const Case& c : cases) {
        forms::Form form;
        form.Move(3600, 1440, c.width, c.height);
        ui::CenterOnScreen(form, c.screen);
        EXPECT_EQ(form.Left(), c.left) << c.name;
        EXPECT_EQ(form.Top(), c.top) << c.name;
        EXPECT_EQ(form.Width(), c.width) << c.name;
    }
}

}  // namespace
