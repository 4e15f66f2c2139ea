// SPDX-License-Identifier: MIT
// frmWP: its layout at several font sizes, the load order, the dialog settings of the run buttons,
// what a run button does with each outcome of the dialog, and the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_drives.h"
#include "ui/forms/twips.h"
#include "ui/frm_wp.h"
#include "window_fakes.h"

namespace {

using namespace std::string_literals;
using ui_testing::ScopedFontSize;
using ui_testing::ScriptedBoxes;
using ui_testing::ScriptedPicker;

QString HostPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// A main window over temporary drives, with scripted answers and a batch driver that records
// what it was given and leaves a chosen count.
struct MainWindow {
    // One call of the batch driver. Both values are copied at the moment of the call, so a test
    // can still read them after the run button has gone on to use the shared state.
    struct Batch {
        std::int16_t mode;
        std::u16string fileName;
    };

    // The window works on these objects rather than on copies: tests change state, error and
    // picker after construction and expect the next click to see it. They therefore have to
    // outlive the window and are declared before it.
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ScriptedPicker picker;
    ScriptedBoxes boxes;
    std::vector<Batch> batches;
    // What the recording driver writes to FileCount. The run button words its result message from
    // that number, so 0 stands for a batch that changed nothing.
    std::int16_t countToLeave = 0;
    // Counts the calls of the end callback. The callback does nothing else, so the window survives
    // a request to end the program and a test can go on using it.
    int ended = 0;
    std::unique_ptr<ui::frmWP> window;

    MainWindow() {
        // Both lambdas capture this, so a MainWindow must stay where it was built. The declared
        // destructor and the unique_ptr member see to that: the struct can be neither moved nor
        // copied.
        window = std::make_unique<ui::frmWP>(
            ui::frmWP::Setup{state, drives.Fs(), error, picker, boxes,
                             [this](core::BatchContext& ctx, std::u16string& name) {
                                 // The mode is taken from the context, not from the button, so a
                                 // recorded mode also proves that the button had set State.Mode
                                 // before it started the driver.
                                 batches.push_back({ctx.State.Mode, name});
                                 ctx.State.FileCount = countToLeave;
                             },
                             [this] { ++ended; }});
    }
    // Ends the window while every other member is still alive, whatever order the members are
    // declared in; its callbacks write to batches and ended.
    ~MainWindow() { window.reset(); }

    QString HostC(const char* relative) const { return HostPath(drives.DriveDir('c') / relative); }
};

// --- layout ---------------------------------------------------------------------------------

struct Geometry {
    // Used only to name the control in a failure message; rows are matched to controls by
    // position. Values are in twips and relative to the control's container, which is why the
    // three run buttons share one row of numbers although they sit in different frames.
    const char* control;
    float left, top, width, height;
};

// The design, and the same at 9.75 points: 9.75 / 9 = 13 / 12, which the design's values (all
// multiples of 3 twips) turn into exact quarters.
const Geometry kDesign[] = {
    {"Frame1(0)", 120, 120, 7335, 735},  {"Frame1(1)", 120, 960, 7335, 735},
    {"Frame1(2)", 120, 1800, 7335, 735}, {"Command1", 120, 240, 615, 375},
    {"Command2", 120, 240, 615, 375},    {"Command3", 120, 240, 615, 375},
    {"Command4", 4080, 2640, 1575, 375}, {"Command5", 5760, 2640, 1575, 375},
    {"Check1", 240, 2640, 2655, 375},
};
// The products are written out because 13/12 has no exact float, while quarters do, so EXPECT_EQ
// can compare them without a tolerance. Example: 7335 * 13 / 12 = 7946.25 and 735 * 13 / 12 =
// 796.25.
const Geometry kAt975[] = {
    {"Frame1(0)", 130, 130, 7946.25f, 796.25f},  {"Frame1(1)", 130, 1040, 7946.25f, 796.25f},
    {"Frame1(2)", 130, 1950, 7946.25f, 796.25f}, {"Command1", 130, 260, 666.25f, 406.25f},
    {"Command2", 130, 260, 666.25f, 406.25f},    {"Command3", 130, 260, 666.25f, 406.25f},
    {"Command4", 4420, 2860, 1706.25f, 406.25f}, {"Command5", 6240, 2860, 1706.25f, 406.25f},
    {"Check1", 260, 2860, 2876.25f, 406.25f},
};

// The order must be that of the rows in kDesign and kAt975. The layout test takes its loop count
// from this list and sees the tables only as bare pointers, so a control added here needs a row in
// both, or the loop reads past their end.
std::vector<const forms::Control*> ControlsInTableOrder(const ui::frmWP& w) {
    return {&w.Frame1[0], &w.Frame1[1], &w.Frame1[2], &w.Command1, &w.Command2,
            &w.Command3,  &w.Command4,  &w.Command5,  &w.Check1};
}

TEST(MainWindowLayout, ScalesByTheWindowFontOverNinePointsAndCentres) {
    struct Case {
        double points;
        const Geometry* expected;
        float factor;  // applied on top of `expected`, exact for 2
        float width, height, labelTop, labelLeft;
    };
    // Window size and label position follow the same factor as the tables: at 9.75 points 7560
    // becomes 8190 and 3090 becomes 3347.5. The 18 point case reuses the design table with factor
    // 2, so Frame1(0) is expected 14670 wide.
    const Case cases[] = {
        {9.0, kDesign, 1, 7560, 3090, 300, 840},
        {9.75, kAt975, 1, 8190, 3347.5f, 325, 910},
        {18.0, kDesign, 2, 15120, 6180, 600, 1680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Declared before the window, so the font size is in force when the window is built and
        // stays so until after it is destroyed.
        ScopedFontSize font(c.points);
        MainWindow m;
        ui::frmWP& w = *m.window;
        w.Load();
        const auto controls = ControlsInTableOrder(w);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Geometry& g = c.expected[i];
            EXPECT_EQ(controls[i]->Left(), g.left * c.factor) << g.control;
            EXPECT_EQ(controls[i]->Top(), g.top * c.factor) << g.control;
            EXPECT_EQ(controls[i]->Width(), g.width * c.factor) << g.control;
            EXPECT_EQ(controls[i]->Height(), g.height * c.factor) << g.control;
        }
        for (const forms::Label& label : w.Label1) {
            EXPECT_EQ(label.Top(), c.labelTop);
            EXPECT_EQ(label.Left(), c.labelLeft);
            // Labels take the size of their text in the window's font, never a scaled one.
            const int advance = QFontMetrics(label.Font()).horizontalAdvance(label.Caption());
            // horizontalAdvance counts whole pixels, so the label may be up to one pixel wider
            // than the text, but never narrower, which would cut the caption.
            EXPECT_GE(label.Width(), forms::ToTwips(advance));
            EXPECT_LE(label.Width(), forms::ToTwips(advance + 1));
        }
        // The size on screen and the centring can only be measured once the window is shown and
        // the events queued by showing it have been handled.
        w.Me.Show();
        QCoreApplication::processEvents();
        ui_testing::ExpectInnerSizeAndCentred(w.Me, c.width, c.height);
    }
}

// --- captions ---------------------------------------------------------------------------------

TEST(MainWindowCaptions, EachFrameNamesItsOperationWithItsAccessKey) {
    MainWindow m;
    const ui::frmWP& w = *m.window;
    // The letter after & is the access key. The keyboard test below relies on these same letters
    // with Alt.
    const char* const frames[] = {"WRDﾌｧｲﾙの修正(&W)", "改行ｺｰﾄﾞの変更(&E)", "ﾍｯﾀﾞﾌｧｲﾙ作成(&H)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.Frame1[i].Caption().toStdString(), frames[i]) << i;
    }
    // The comparison is exact, so it also holds that the run buttons have no access key of their
    // own; they are reached through the key of their frame.
    for (const forms::CommandButton* run : {&w.Command1, &w.Command2, &w.Command3}) {
        EXPECT_EQ(run->Caption().toStdString(), "実行");
    }
    EXPECT_EQ(w.Command4.Caption().toStdString(), "終了(&N)");
    EXPECT_EQ(w.Command5.Caption().toStdString(), "ﾊﾞｰｼﾞｮﾝ情報(&A)");
}

// --- load -------------------------------------------------------------------------------------

TEST(MainWindowLoad, HourglassAroundTheSetUpThenTheErrorReport) {
    MainWindow m;
    std::vector<int> shapes;
    // The observer is not tied to this window and holds a reference to the local shapes. It has to
    // be replaced by an empty one before the test returns, or a later pointer change would write
    // to a dead vector.
    forms::ObserveMousePointer([&](int shape) { shapes.push_back(shape); });
    // A failure left pending before the load stands for one made by a load step: the report at
    // the end of the load shows it once.
    m.error.Set(platform::PlatformError(platform::ErrorNumber::DeviceIo));
    m.window->Load();
    forms::ObserveMousePointer({});

    // Comparing the whole list also rules out extra changes: the hourglass comes once and is taken
    // back once.
    EXPECT_EQ(shapes, (std::vector<int>{forms::kPointerHourglass, forms::kPointerDefault}));
    EXPECT_EQ(m.window->Me.Caption(), QStringLiteral("Devezar for Windows"));
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].text, platform::DescriptionOf(platform::ErrorNumber::DeviceIo));
    EXPECT_EQ(m.boxes.shown[0].style, 0);
    EXPECT_EQ(m.boxes.shown[0].title, std::nullopt);
    // The box was recorded with the default pointer, so the report comes after the hourglass has
    // been taken back.
    EXPECT_EQ(m.boxes.shown[0].pointer, forms::kPointerDefault);
    EXPECT_FALSE(m.error.IsPending());

    const ui::CommonDialog& dialog = m.window->CommonDialog1;
    EXPECT_TRUE(dialog.CancelError);
    // This is the limit that the two length tests further down run against.
    EXPECT_EQ(dialog.MaxFileSize, 1280);
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.Flags, 2628108);
    EXPECT_EQ(m.window->Check1.Value(), 1);
    EXPECT_TRUE(m.window->KeepBackup());
}

// --- run buttons --------------------------------------------------------------------------------

struct ButtonCase {
    // What one run button is expected to do, shared by the dialog test and the count test. The
    // click is a pointer to member, so one loop can drive all three handlers on a fresh window
    // each.
    const char* name;
    void (ui::frmWP::*click)();
    std::int16_t mode;
    std::u16string title;
    std::u16string defaultExt;
    std::vector<ui::FileFilter> filters;
    std::u16string none;
    std::u16string three;        // Check1 checked
    std::u16string threeNoKeep;  // Check1 unchecked
};

// Must stay above kButtons: its entries append this string while they are initialised, and objects
// of one source file are initialised in the order of their definitions.
const std::u16string kKept = u"\nなお元のファイルは拡張子「BAK」に変更してあります。";

// Command3 expects the same text with and without the check mark, because its message speaks of
// renamed duplicates and not of kept originals. Command2 is the one without a default extension.
const ButtonCase kButtons[] = {
    {"Command1",
     &ui::frmWP::Command1_Click,
     1,
     u"WRDﾌｧｲﾙの修正",
     u"wrd",
     {{u"WRDﾌｧｲﾙ (*.WRD)", {u"*.wrd"}}, {u"すべてのﾌｧｲﾙ (*.*)", {u"*.*"}}},
     u"変更が必要なファイルはありませんでした。",
     u"3個のファイルを変更しました。" + kKept,
     u"3個のファイルを変更しました。"},
    {"Command2",
     &ui::frmWP::Command2_Click,
     2,
     u"改行ｺｰﾄﾞの変更",
     u"",
     {{u"ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)", {u"*.txt", u"*.doc", u"*.hed"}},
      {u"ﾃｷｽﾄﾌｧｲﾙ (*.TXT)", {u"*.txt"}},
      {u"ﾄﾞｷｭﾒﾝﾄﾌｧｲﾙ (*.DOC)", {u"*.doc"}},
      {u"ﾍｯﾀﾞﾌｧｲﾙ (*.HED)", {u"*.hed"}},
      {u"すべてのﾌｧｲﾙ (*.*)", {u"*.*"}}},
     u"改行ｺｰﾄﾞの変更をしませんでした。",
     u"3個のファイルを変更しました。" + kKept,
     u"3個のファイルを変更しました。"},
    {"Command3",
     &ui::frmWP::Command3_Click,
     3,
     u"ﾍｯﾀﾞﾌｧｲﾙ作成",
     u"log",
     {{u"ﾛｸﾞﾌｧｲﾙ (*.LOG)", {u"*.log"}}, {u"すべてのﾌｧｲﾙ (*.*)", {u"*.*"}}},
     u"ヘッダファイルが見つかりませんでした。",
     u"3個のヘッダファイルを作成しました。\nなお重複ファイルは拡張子を数字に変更してあります。",
     u"3個のヘッダファイルを作成しました。\nなお重複ファイルは拡張子を数字に変更してあります。"},
};

// The picker gets no answers here, so both clicks end like a cancelled dialog and only the
// requests are of interest. The first click is made without a LastDir, the second with one.
TEST(RunButtons, SetUpTheDialogForTheirOperation) {
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.name);
        MainWindow m;
        m.window->Load();
        (m.window.get()->*b.click)();
        m.drives.MakeDir(u"c:\\Work");
        m.state.LastDir = u"c:\\work";
        (m.window.get()->*b.click)();

        ASSERT_EQ(m.picker.requests.size(), 2u);
        for (const ui::FilePickRequest& r : m.picker.requests) {
            EXPECT_EQ(r.title, b.title);
            EXPECT_EQ(r.filters, b.filters);
            // The request counts filters from 0, while the dialog's FilterIndex, which is 1 after
            // the load, counts from 1; both mean the first filter.
            EXPECT_EQ(r.selectedFilter, 0u);
            EXPECT_EQ(r.defaultExt, b.defaultExt);
            EXPECT_TRUE(r.multiSelect);
        }
        EXPECT_EQ(m.picker.requests[0].directory, u"") << "no selection yet: default place";
        EXPECT_EQ(m.picker.requests[1].directory, u"c:\\work");
        EXPECT_TRUE(m.batches.empty());
        EXPECT_TRUE(m.boxes.shown.empty());
    }
}

TEST(RunButtons, CancelShowsNothingAndRunsNoBatch) {
    MainWindow m;
    m.window->Load();
    m.state.LastDir = u"c:\\work";
    // Set after Load, because the load reports and clears a pending failure itself; set earlier,
    // it would leave a box in the list that has to be empty.
    m.error.Set(platform::PlatformError(platform::ErrorNumber::DeviceIo));
    m.picker.answers = {std::nullopt};
    m.window->Command2_Click();
    EXPECT_TRUE(m.batches.empty());
    EXPECT_TRUE(m.boxes.shown.empty());
    EXPECT_FALSE(m.error.IsPending()) << "the earlier failure was cleared before the dialog";
    // The mode is still untouched, so a cancelled dialog leaves no trace of the button that opened
    // it.
    EXPECT_EQ(m.state.Mode, 0);
    EXPECT_EQ(m.state.LastDir, u"c:\\work");
}

TEST(RunButtons, ADialogFailureShowsItsDescriptionAndRunsNoBatch) {
    struct Case {
        const char* name;
        ui::FileSelection selection;
        std::u16string description;
    };
    ui::FileSelection tooLong{u"c:\\", {}};
    // Each name has 40 + 1 + 4 = 45 characters and is preceded by a character zero, so the string
    // would need 3 + 30 * 46 = 1383 characters, more than the 1280 allowed. The varying character
    // keeps the names distinct.
    for (int i = 0; i < 30; ++i) {
        tooLong.names.push_back(std::u16string(40, u'n') + std::u16string(1, u'a' + i) + u".txt");
    }
    const Case cases[] = {
        {"names that do not fit in 1280 characters", tooLong, u"選択したファイル名が長すぎます。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow m;
        m.window->Load();
        m.picker.answers = {c.selection};
        m.window->Command2_Click();
        EXPECT_TRUE(m.batches.empty());
        ASSERT_EQ(m.boxes.shown.size(), 1u);
        EXPECT_EQ(m.boxes.shown[0].text, c.description);
        EXPECT_EQ(m.boxes.shown[0].style, 0);
        EXPECT_FALSE(m.error.IsPending());
    }
}

TEST(RunButtons, RunTheBatchWithTheirModeAndReportTheCount) {
    for (const ButtonCase& b : kButtons) {
        struct Count {
            std::int16_t files;
            int check;
            std::u16string message;
        };
        // No changed file gives the plain "none" text; three files are tried with the check box on
        // and off, since only the count and the check mark choose the wording.
        const Count counts[] = {{0, 1, b.none}, {3, 1, b.three}, {3, 0, b.threeNoKeep}};
        for (const Count& c : counts) {
            SCOPED_TRACE(std::string(b.name) + " count " + std::to_string(c.files) + " check " +
                         std::to_string(c.check));
            MainWindow m;
            m.window->Load();
            m.window->Check1.SetValue(c.check);
            m.countToLeave = c.files;
            m.picker.answers = {ui::FileSelection{u"c:\\", {u"a.txt"}}};
            (m.window.get()->*b.click)();
            ASSERT_EQ(m.batches.size(), 1u);
            EXPECT_EQ(m.batches[0].mode, b.mode);
            EXPECT_EQ(m.batches[0].fileName, u"c:\\a.txt");
            ASSERT_EQ(m.boxes.shown.size(), 1u);
            EXPECT_EQ(m.boxes.shown[0].text, c.message);
            // A batch result carries style 48, unlike a dialog failure, which is shown with style
            // 0.
            EXPECT_EQ(m.boxes.shown[0].style, 48);
            EXPECT_EQ(m.boxes.shown[0].title, std::nullopt);
        }
    }
}

// --- the dialog's string
// --------------------------------------------------------------------------

TEST(FileOpenDialog, GivesOnePathOrTheDirectoryAndNamesAfterCharacterZero) {
    struct Case {
        const char* name;
        ui::FileSelection chosen;
        std::u16string expected;
    };
    // The s suffix keeps the embedded zeros; a plain literal would end at the first one. An octal
    // escape takes up to three digits, so a name that starts with a digit from 0 to 7 must not
    // directly follow \0 in a literal.
    const Case cases[] = {
        {"one file", {u"c:\\Work", {u"A.txt"}}, u"c:\\Work\\A.txt"},
        {"one file in the root", {u"c:\\", {u"a.txt"}}, u"c:\\a.txt"},
        {"two files", {u"c:\\Work", {u"a.txt", u"b c.txt"}}, u"c:\\Work\0a.txt\0b c.txt"s},
        {"two files in the root", {u"c:\\", {u"a.txt", u"b.txt"}}, u"c:\\\0a.txt\0b.txt"s},
        {"a file of another folder keeps its full path",
         {u"c:\\Work", {u"a.txt", u"d:\\x\\b.txt"}},
         u"c:\\Work\0a.txt\0d:\\x\\b.txt"s},
        {"a pattern", {u"c:\\Work", {u"*.txt"}}, u"c:\\Work\\*.txt"},
        {"a Shift_JIS name in the view's escapes, handed on as they are",
         {u"c:\\Work", {u"\xDC83\xDC5C\xDC83\xDC74.txt"}},
         u"c:\\Work\\\xDC83\xDC5C\xDC83\xDC74.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow m;
        m.window->Load();
        m.picker.answers = {c.chosen};
        m.window->Command2_Click();
        ASSERT_EQ(m.batches.size(), 1u);
        EXPECT_EQ(m.batches[0].fileName, c.expected);
    }
}

TEST(FileOpenDialog, AcceptsExactly1280Characters) {
    MainWindow m;
    m.window->Load();
    const ui::CommonDialog& dialog = m.window->CommonDialog1;
    const std::u16string head = u"c:\\";
    // c:\ plus the name: 1280 characters fit, 1281 do not.
    for (std::size_t length : {std::size_t{1280}, std::size_t{1281}}) {
        // The head is 3 characters long, so the name gets 1277 or 1278 letters and the joined path
        // hits the limit exactly or passes it by one.
        const ui::FileSelection chosen{head, {std::u16string(length - head.size(), u'a')}};
        if (length <= 1280) {
            EXPECT_EQ(dialog.LimitedSelectionString(chosen).size(), length);
        } else {
            // Written as try and catch because the error number matters as well as the throw. The
            // failure line is reached only if nothing was thrown.
            try {
                dialog.LimitedSelectionString(chosen);
                ADD_FAILURE() << "a string of " << length << " characters was accepted";
            } catch (const platform::PlatformError& e) {
                EXPECT_EQ(e.number(), platform::ErrorNumber::NameTooLong);
            }
        }
    }
}

// --- keyboard and ending
// ----------------------------------------------------------------------------

TEST(MainWindowKeys, FocusStartsOnCommand1AndFrameKeysMoveItToTheirRunButton) {
    MainWindow m;
    ui::frmWP& w = *m.window;
    w.Show();
    // Qt reports a focus widget only while a window is active, and the keys below are sent to that
    // widget, so the test stops here if activation fails.
    QApplication::setActiveWindow(w.Me.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.Me.window()));
    EXPECT_EQ(QApplication::focusWidget(), w.Command1.widget());

    struct Case {
        Qt::Key key;
        const forms::CommandButton* target;
    };
    // The order matters: focus starts on Command1, so W comes last, when focus is on Command3.
    // Tried first, it would pass even if the key did nothing.
    const Case cases[] = {
        {Qt::Key_E, &w.Command2}, {Qt::Key_H, &w.Command3}, {Qt::Key_W, &w.Command1}};
    for (const Case& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.target->widget()) << QTest::toString(c.key);
        // The style draws the focus frame for a focused control whose window marks the keyboard.
        QStyleOption option;
        option.initFrom(c.target->widget());
        EXPECT_TRUE(option.state.testFlag(QStyle::State_HasFocus));
        EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange))
            << "no focus frame after " << QTest::toString(c.key);
    }
    EXPECT_TRUE(m.picker.requests.empty()) << "a frame's key moves the focus, it presses nothing";

    // A check box's access key clicks it the animated way, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // Waits at most 50 * 20 ms, one second, and stops as soon as the box is cleared; a check right
    // after the key could still see the old value.
    for (int i = 0; i < 50 && w.Check1.Value() != 0; ++i) QTest::qWait(20);
    EXPECT_EQ(w.Check1.Value(), 0);
    EXPECT_FALSE(w.KeepBackup());
    EXPECT_EQ(m.ended, 0);
}

TEST(MainWindowAbout, TheAboutBoxShowsItsMessagesInTheMainWindowsBoxes) {
    MainWindow m;
    m.window->Load();
    ui_testing::QtBoxCloser closer;
    // The press below blocks while the About box is open, so this must be queued before it. The
    // timer then fires inside the box's own event loop, where the box is the active modal widget,
    // and the final Esc closes it so that the press can return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QWidget* image = modal->findChild<QWidget*>(QStringLiteral("Image1"));
        ASSERT_NE(image, nullptr);
        QTest::mouseDClick(image, Qt::LeftButton);
        ui_testing::Press(modal, Qt::Key_Escape);
    });
    m.window->Command5.Press();
    ASSERT_EQ(m.boxes.shown.size(), 1u);
    EXPECT_EQ(m.boxes.shown[0].style, 64);
    EXPECT_EQ(m.boxes.shown[0].title, std::optional<std::u16string>(u"Razeduz Tool"));
    EXPECT_EQ(m.ended, 0);
}

TEST(MainWindowKeys, ExitButtonAndClosingTheWindowEndTheProgram) {
    MainWindow m;
    m.window->Show();
    m.window->Command4.Press();
    // The end callback only counts, so the window is still there to be closed, and closing it asks
    // for the end a second time.
    EXPECT_EQ(m.ended, 1);
    m.window->Me.window()->close();
    EXPECT_EQ(m.ended, 2);
}

}  // namespace
