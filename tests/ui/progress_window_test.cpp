// SPDX-License-Identifier: MIT
// frmWPM through the window services: its layout at several font sizes, the bar's arithmetic,
// the two-colour percentage as painted (read back from what the window system holds, with no
// event processed after the call), repaints folded within a frame, and a fresh load for each
// batch.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/temp_drives.h"
#include "ui/frm_wp.h"
#include "ui/frm_wpm.h"
#include "ui/host_name_display.h"
#include "window_fakes.h"

namespace {

using ui_testing::ScopedFontSize;

// Lets a display frame pass without handling an event, so that the next change of a control is
// painted inside its call rather than folded with the one before.
void NextFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(forms::FoldedRepaint::kFrameMs + 2));
}

struct Batch {
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ui_testing::ScriptedPicker picker;
    ui_testing::ScriptedBoxes boxes;
    ui::frmWP main{{state, drives.Fs(), error, picker, boxes, {}, [] {}}};

    Batch() { main.Load(); }
    core::UiServices& ui() { return main.Services(); }
    ui::frmWPM& progress() {
        ui::frmWPM* p = static_cast<ui::WindowServices&>(ui()).Progress();
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

struct Box {
    float left, top, width, height;
    bool operator==(const Box&) const = default;
};
Box BoxOf(const forms::Control& c) {
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}
void PrintTo(const Box& b, std::ostream* os) {
    *os << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

TEST(ProgressWindowLayout, ScalesByTheWindowFontOverNineAndThreeQuarterPoints) {
    struct Case {
        double points;
        float label1Left, label1Top, label2Top, percentLeft;
        Box picture3, picture4;
        float width, height;
    };
    const Case cases[] = {
        {9.75, 240, 120, 360, 1680, {240, 600, 3615, 375}, {0, 0, 15, 375}, 4095, 1095},
        // 9 / 9.75 = 12 / 13, rounded to single precision.
        {9.0,
         221.538467f,
         110.769234f,
         332.307678f,
         1550.76929f,
         {221.538467f, 553.84613f, 3336.9231f, 346.153839f},
         {0, 0, 13.8461542f, 346.153839f},
         3780,
         1010.76923f},
        {19.5, 480, 240, 720, 3360, {480, 1200, 7230, 750}, {0, 0, 30, 750}, 8190, 2190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ScopedFontSize font(c.points);
        Batch b;
        b.ui().ShowProgress(u"改行ｺｰﾄﾞの変更");
        ui::frmWPM& w = b.progress();
        EXPECT_EQ(w.Me.Caption(), QStringLiteral("改行ｺｰﾄﾞの変更"));
        EXPECT_EQ(w.Label1.Left(), c.label1Left);
        EXPECT_EQ(w.Label1.Top(), c.label1Top);
        EXPECT_EQ(w.Label2.Left(), c.label1Left);
        EXPECT_EQ(w.Label2.Top(), c.label2Top);
        for (const forms::Label* label : {&w.Label3, &w.Label4}) {
            EXPECT_EQ(label->Left(), c.percentLeft);
            // The percentage is centred in the trough's inner area, clear of its border: the
            // font's line is taller than the design's 195 twips, and at the scaled Top of 90 the
            // text sat on the bottom border.
            EXPECT_EQ(label->Top(), (w.Picture3.ScaleHeight() - label->Height()) / 2);
            EXPECT_GE(label->Top(), 0.0f);
            EXPECT_TRUE(label->AutoSize());
        }
        EXPECT_EQ(BoxOf(w.Picture3), c.picture3);
        EXPECT_EQ(BoxOf(w.Picture4), c.picture4);
        ui_testing::ExpectInnerSizeAndCentred(w.Me, c.width, c.height);
        b.ui().CloseProgress();
    }
}

// What the bar shows now, as the window system holds it.
struct BarPixels {
    QImage inner;  // Picture3's inner area
    int fill;      // the fill's width in pixels
    QRect text;    // where the percentage labels stand, in the inner area

    explicit BarPixels(ui::frmWPM& w) {
        QWidget* window = w.Me.window();
        const QPoint origin = w.Picture3.ChildArea()->mapTo(window, QPoint(0, 0));
        const QSize size = w.Picture3.ChildArea()->size();
        inner =
            window->screen()
                ->grabWindow(window->winId(), origin.x(), origin.y(), size.width(), size.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        fill = w.Picture4.widget()->width();
        text = w.Label3.widget()->geometry();
    }
    // Pixels of the percentage text: on the fill those that are not the fill's blue, on the
    // trough those that are not its white. `strong` counts only those close to the text colour
    // that belongs there (white on the fill, blue on the trough).
    int Ink(bool onFill, bool strong) const {
        int n = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right() && x < inner.width(); ++x) {
                if ((x < fill) != onFill) continue;
                const QColor c = inner.pixelColor(x, y);
                const QColor ground = onFill ? QColor(0, 0, 255) : QColor(255, 255, 255);
                if (c == ground) continue;
                if (!strong || (onFill ? c.red() > 200 : c.red() < 60)) ++n;
            }
        }
        return n;
    }
};

TEST(ProgressWindowBar, PaintsTheFillAndTheTwoColouredPercentageAFrameApart) {
    Batch b;
    b.ui().ShowProgress(u"WRDﾌｧｲﾙの修正");
    ui::frmWPM& w = b.progress();

    b.ui().ResetBar();
    EXPECT_EQ(w.Picture4.Width(), 15.0f);
    EXPECT_EQ(b.ui().BarText(), u"0%");

    struct Case {
        std::int16_t percent;
        const char* text;
        bool whiteText, blueText;
    };
    const Case cases[] = {
        {0, "0%", false, true},
        {47, "47%", false, true},  // the fill ends where the text begins
        {55, "55%", true, true},   // the fill passes under the text
        {100, "100%", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        NextFrame();
        b.ui().SetBar(c.percent);
        EXPECT_EQ(b.ui().BarText(), QString::fromLatin1(c.text).toStdU16String());
        EXPECT_EQ(w.Label4.Caption(), w.Label3.Caption());
        EXPECT_EQ(
            w.Picture4.Width(),
            static_cast<float>(static_cast<double>(w.Picture3.ScaleWidth()) * c.percent / 100));

        const BarPixels bar(w);
        if (bar.fill > 0) {
            EXPECT_EQ(bar.inner.pixelColor(bar.fill - 1, 1), QColor(0, 0, 255));
        }
        if (bar.fill < bar.inner.width()) {
            EXPECT_EQ(bar.inner.pixelColor(bar.fill, 1), QColor(255, 255, 255));
        }
        EXPECT_EQ(bar.Ink(true, true) > 0, c.whiteText) << "white text on the fill";
        EXPECT_EQ(bar.Ink(false, true) > 0, c.blueText) << "blue text on the trough";
        if (!c.whiteText) {
            EXPECT_EQ(bar.Ink(true, false), 0) << "no text of any kind on the fill";
        }
    }
    EXPECT_EQ(w.Picture4.Width(), w.Picture3.ScaleWidth()) << "at 100 the fill is the inner width";
    EXPECT_EQ(w.Picture4.widget()->width(), w.Picture3.ChildArea()->width());

    NextFrame();
    b.ui().ResetBar();
    EXPECT_EQ(w.Picture4.Width(), 15.0f);
    EXPECT_EQ(BarPixels(w).Ink(false, true) > 0, true);
    b.ui().CloseProgress();
}

TEST(ProgressWindowLines, ShowTheTextsAndPaintThemAFrameApart) {
    Batch b;
    b.ui().ShowProgress(u"改行ｺｰﾄﾞの変更");
    ui::frmWPM& w = b.progress();
    QWidget* window = w.Me.window();
    auto inkOf = [&](const forms::Label& label) {
        const QRect r = label.widget()->geometry();
        const QImage img = window->screen()
                               ->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
                               .toImage();
        const QColor ground = img.pixelColor(img.width() - 1, img.height() - 1);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) != ground;
        return n;
    };
    b.ui().SetFileLine(u"変換中のﾌｧｲﾙ: c:\\work\\a.txt");
    b.ui().SetCountLine(u"変更ﾌｧｲﾙ数: 0");
    EXPECT_EQ(w.Label1.Caption(), QStringLiteral("変換中のﾌｧｲﾙ: c:\\work\\a.txt"));
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("変更ﾌｧｲﾙ数: 0"));
    EXPECT_GT(inkOf(w.Label1), 0);
    EXPECT_GT(inkOf(w.Label2), 0);
    EXPECT_GT(w.Label1.Width(), 60.0f) << "the label sized itself to the new text";

    // A shorter text repaints at once what the longer one covered too.
    const QRect wide = w.Label1.widget()->geometry();
    NextFrame();
    b.ui().SetFileLine(u"c:\\a");
    const QRect narrow = w.Label1.widget()->geometry();
    ASSERT_LT(narrow.right(), wide.right());
    const QRect uncovered(narrow.right() + 1, wide.top(), wide.right() - narrow.right(),
                          wide.height());
    const QImage rest = window->screen()
                            ->grabWindow(window->winId(), uncovered.x(), uncovered.y(),
                                         uncovered.width(), uncovered.height())
                            .toImage();
    const QColor ground = window->palette().color(QPalette::Window);
    int stale = 0;
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x) stale += rest.pixelColor(x, y) != ground;
    EXPECT_EQ(stale, 0) << "pixels of the previous text are left beside the new one";
    b.ui().CloseProgress();
}

// Counts that come faster than a frame are not all painted, but the last one is on the screen
// before the next file begins: what the window system holds then is what a full repaint draws.
TEST(ProgressWindowLines, TheLastOfManyQuickChangesIsPaintedBeforeTheNextFile) {
    Batch b;
    b.ui().ShowProgress(u"WRDﾌｧｲﾙの修正");
    ui::frmWPM& w = b.progress();
    QWidget* window = w.Me.window();
    // The count line and the bar, as the window system holds them.
    const auto screen = [&] {
        std::vector<QImage> shown;
        for (const forms::Control* c : {static_cast<const forms::Control*>(&w.Label2),
                                        static_cast<const forms::Control*>(&w.Picture3)}) {
            const QRect r = c->widget()->geometry();
            shown.push_back(window->screen()
                                ->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
                                .toImage());
        }
        return shown;
    };
    b.ui().SetFileLine(u"変更中のﾌｧｲﾙ: c:\\work\\a.wrd");
    for (int changes = 0; changes <= 500; ++changes) {
        b.ui().SetCountLine(u"変更ﾌｧｲﾙ数: 0   変更数: " +
                            QString::number(changes).toStdU16String());
        if (changes % 100 == 0) b.ui().SetBar(static_cast<std::int16_t>(changes / 5));
    }
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("変更ﾌｧｲﾙ数: 0   変更数: 500"))
        << "the text is set at once";
    b.ui().SetFileLine(u"変更中のﾌｧｲﾙ: c:\\work\\b.wrd");
    const std::vector<QImage> shown = screen();
    w.Me.Refresh();
    EXPECT_TRUE(shown == screen()) << "the window showed an older state than its controls held";
    b.ui().CloseProgress();
}

// What the window system holds of a control now, against what a full repaint draws: equal when
// nothing the control holds is waiting to be painted.
bool ShowsWhatItHolds(forms::Control& control) {
    QWidget* window = control.widget()->window();
    const auto grab = [&] {
        const QRect r = control.widget()->geometry();
        const QPoint at = control.widget()->parentWidget()->mapTo(window, r.topLeft());
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), r.width(), r.height())
            .toImage();
    };
    const QImage before = grab();
    control.Refresh();
    return before == grab();
}

// A box over the window, and the end of a file, put the last state on the screen at once, though
// the change came within a frame of the one before.
TEST(ProgressWindowLines, ABoxOrTheEndOfAFileShowsTheLastStateAtOnce) {
    struct Case {
        const char* name;
        std::function<void(core::UiServices&)> after;
    };
    const Case cases[] = {
        {"the overwrite question", [](core::UiServices& ui) { ui.AskYesNo(u"上書きしますか？"); }},
        {"a message", [](core::UiServices& ui) { ui.ShowMessage(u"見つかりません", 16, {}); }},
        {"the report",
         [](core::UiServices& ui) {
             ui.ShowReport(u"エラー", {u"a", u"b"});
         }},
        {"the bar at 100 %, then the count",
         [](core::UiServices& ui) {
             ui.SetBar(100);
             ui.SetCountLine(u"変更ﾌｧｲﾙ数: 1   変更数: 3");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Batch b;
        b.ui().ShowProgress(u"WRDﾌｧｲﾙの修正");
        ui::frmWPM& w = b.progress();
        b.ui().SetFileLine(u"変更中のﾌｧｲﾙ: c:\\work\\a.wrd");
        b.ui().ResetBar();
        b.ui().SetCountLine(u"変更ﾌｧｲﾙ数: 0   変更数: 0");
        b.ui().SetCountLine(u"変更ﾌｧｲﾙ数: 0   変更数: 2");
        bool countShown = false, barShown = false;
        b.boxes.whileShown = [&] {
            countShown = ShowsWhatItHolds(w.Label2);
            barShown = ShowsWhatItHolds(w.Picture3);
        };
        c.after(b.ui());
        if (b.boxes.shown.empty()) {
            countShown = ShowsWhatItHolds(w.Label2);
            barShown = ShowsWhatItHolds(w.Picture3);
        }
        EXPECT_TRUE(countShown) << "the count line showed an older count";
        EXPECT_TRUE(barShown) << "the bar showed an older state";
        b.ui().CloseProgress();
    }
}

// The file line names a Shift_JIS file by its characters, and a path too long for the window
// keeps its beginning and the file's name, cut in the middle where the bar ends.
TEST(ProgressWindowLines, TheFileLineShowsNamesAsCharactersAndCutsALongPathInItsMiddle) {
    Batch b;
    b.ui().ShowProgress(u"改行ｺｰﾄﾞの変更");
    ui::frmWPM& w = b.progress();
    const std::u16string sjis = platform::HostNameToText("\x83\x5c\x83\x74\x83\x67.txt");
    const auto shown = [&] { return w.Label1.label()->text(); };

    b.ui().SetFileLine(u"変更中のﾌｧｲﾙ: c:\\work\\" + sjis);
    EXPECT_EQ(shown(), QStringLiteral("変更中のﾌｧｲﾙ: c:\\work\\ソフト.txt"));
    EXPECT_EQ(w.Label1.Caption().toStdU16String(), u"変更中のﾌｧｲﾙ: c:\\work\\" + sjis)
        << "the caption holds the text as it came";

    std::u16string deep = u"変更中のﾌｧｲﾙ: c:";
    for (int i = 0; i < 30; ++i) deep += u"\\archive";
    NextFrame();
    b.ui().SetFileLine(deep + u"\\" + sjis);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("変更中のﾌｧｲﾙ: c:\\")));
    EXPECT_TRUE(shown().endsWith(QStringLiteral("\\ソフト.txt")));
    EXPECT_TRUE(shown().contains(QChar(0x2026))) << "cut in its middle";
    const QRect line = w.Label1.widget()->geometry();
    const QRect bar = w.Picture3.widget()->geometry();
    EXPECT_LE(line.right(), bar.right()) << "the line runs past the bar";
    EXPECT_EQ(w.Label1.label()->toolTip(), ui::DisplayText(deep + u"\\" + sjis));
    b.ui().CloseProgress();
}

TEST(ProgressWindowLifecycle, EachBatchLoadsItAfreshFromTheDesign) {
    Batch b;
    std::vector<Box> first;
    auto layout = [&] {
        ui::frmWPM& w = b.progress();
        return std::vector<Box>{BoxOf(w.Label1),
                                BoxOf(w.Label3),
                                BoxOf(w.Picture3),
                                BoxOf(w.Picture4),
                                {w.Me.Left(), w.Me.Top(), w.Me.Width(), w.Me.Height()}};
    };
    b.ui().ShowProgress(u"WRDﾌｧｲﾙの修正");
    first = layout();
    b.ui().SetFileLine(u"a long line that widens Label1");
    b.ui().SetBar(80);
    b.ui().CloseProgress();
    EXPECT_EQ(static_cast<ui::WindowServices&>(b.ui()).Progress(), nullptr);

    b.ui().ShowProgress(u"ﾍｯﾀﾞﾌｧｲﾙ作成");
    EXPECT_EQ(b.progress().Label1.Caption(), QStringLiteral(":"));
    EXPECT_EQ(b.progress().Me.Caption(), QStringLiteral("ﾍｯﾀﾞﾌｧｲﾙ作成"));
    EXPECT_EQ(b.ui().BarText(), u"0%");
    EXPECT_EQ(layout(), first);
    b.ui().CloseProgress();
}

}  // namespace
