// SPDX-License-Identifier: MIT
// frmDir on temporary drives: its layout at two font sizes and on a second opening, every way of
// leaving it and what each leaves in DirChoice, the drive it opens on, a drive that is not ready,
// and the view's current directory following the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "ui/dialog_hooks.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/forms/twips.h"
#include "ui/frm_dir.h"
#include "window_fakes.h"

namespace {

using testing_support::TempDrives;
using testing_support::Utf8;
using ui_testing::Press;
using ui_testing::ScriptedBoxes;

// Turns the caption into UTF-8 so that it compares with narrow literals. The caption can differ
// from what is drawn: a path cut to fit is still whole here, as
// ALongPathIsCutInItsMiddleBeforeTheButtons checks.
std::string Label(const forms::Label& label) {
    return label.Caption().toStdString();
}

// googletest builds a new fixture for each TEST_F, so the drives, the run state and the recorded
// boxes start afresh per test, though not per case in the loops inside one. Those loops have to
// reset by hand what an earlier case changed.
class OutputDirectoryDialog : public ::testing::Test {
  protected:
    // On opening at c:\Work\Logs the directory list holds the ancestors, then the subdirectories
    // without regard to case: 0 is c:\, 1 Work, 2 Logs, 3 new, 4 Old. The tests pick entries by
    // these numbers, so another directory made here would shift them. Both drives get a current
    // directory of their own, and c: is made the current drive last.
    void SetUp() override {
        drives.MakeDir(u"c:\\Work\\Logs\\Old");
        drives.MakeDir(u"c:\\Work\\Logs\\new");
        drives.MakeDir(u"c:\\Selected");
        drives.MakeDir(u"d:\\Out");
        drives.Fs().SetCurrentDirectory(u"c:\\Work\\Logs");
        drives.Fs().SetCurrentDirectory(u"d:\\Out");
        drives.Fs().SetCurrentDrive(u"c:");
    }

    // Makes and loads the dialog; it is shown (not modally) so that keys reach its controls.
    ui::frmDir& Open() {
        // The new dialog is built before the assignment destroys the old one. A reference returned
        // by an earlier Open() dangles from then on, so the loops take `d` again in each pass.
        dialog = std::make_unique<ui::frmDir>(state, drives.Fs(), error, boxes, nullptr);
        // Loading comes before showing: it empties DirChoice, picks the drive and fills the list,
        // and may already put up a box. What the tests find in `boxes` right after Open() comes
        // from here or from showing.
        dialog->Form_Load();
        dialog->Me.Show();
        return *dialog;
    }

    TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ScriptedBoxes boxes;
    // Declared last so that it is destroyed first, while the drives, state, error and boxes it was
    // given still exist.
    std::unique_ptr<ui::frmDir> dialog;
};

TEST_F(OutputDirectoryDialog, ScalesItsDesignByFontOverNineAndThreeQuartersPoints) {
    // `k` is the factor on the design's twips: a Top of 120 is expected at 240 when k is 2. The
    // sizes that come from the font itself are compared with font metrics or a size hint instead.
    ui_testing::AtTheDesignFontAndTwice([&](float k) {
        ui::frmDir& d = Open();
        EXPECT_EQ(d.Label1[0].Top(), 120 * k);
        EXPECT_EQ(d.Label1[0].Left(), 240 * k);
        EXPECT_EQ(d.Label1[1].Top(), 360 * k);
        EXPECT_EQ(d.Label1[2].Top(), 2400 * k);
        EXPECT_EQ(d.Label1[2].Left(), 240 * k);
        for (const forms::Label& label : d.Label1) {
            // The labels keep the size their text needs in their font.
            const QFontMetrics metrics(label.Font());
            EXPECT_TRUE(label.AutoSize());
            EXPECT_EQ(label.Height(), forms::ToTwips(metrics.height()));
        }
        EXPECT_EQ(d.Dir1.Top(), 600 * k);
        EXPECT_EQ(d.Dir1.Left(), 240 * k);
        EXPECT_EQ(d.Dir1.Width(), 2055 * k);
        // The 120 twips are added after scaling and do not grow with the font: 1725 at k = 1, but
        // 3330 and not 3450 at k = 2.
        EXPECT_EQ(d.Dir1.Height(), 1605 * k + 120);
        EXPECT_EQ(d.Drive1.Top(), 2640 * k);
        EXPECT_EQ(d.Drive1.Width(), 2055 * k);
        EXPECT_EQ(d.Drive1.Height(), forms::ToTwips(d.Drive1.combo()->sizeHint().height()))
            << "the height its font gives it, not scaled";
        EXPECT_EQ(d.Command1.Top(), 240 * k);
        EXPECT_EQ(d.Command1.Left(), 2400 * k);
        EXPECT_EQ(d.Command1.Width(), 1215 * k);
        EXPECT_EQ(d.Command1.Height(), 375 * k);
        EXPECT_EQ(d.Command2.Top(), 720 * k);
        EXPECT_EQ(d.Command2.Height(), 375 * k);
        ui_testing::ExpectInnerSizeAndCentred(d.Me, 3855 * k, 3150 * k);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(forms::MousePointer(), forms::kPointerDefault);
        // Destroyed inside the callback, so that no dialog laid out at this font is left when the
        // callback returns.
        dialog.reset();
    });
}

TEST_F(OutputDirectoryDialog, ShowsItsTextsAndOpensOnTheCurrentDirectory) {
    ui::frmDir& d = Open();
    EXPECT_EQ(d.Me.Caption().toStdString(), "出力先ﾃﾞｨﾚｸﾄﾘ");
    EXPECT_EQ(Label(d.Label1[0]), "ﾃﾞｨﾚｸﾄﾘ(&D):");
    EXPECT_EQ(Label(d.Label1[2]), "ﾄﾞﾗｲﾌﾞ(&V):");
    EXPECT_EQ(d.Label1[0].label()->buddy(), d.Dir1.widget()) << "Alt+D goes to the directories";
    EXPECT_EQ(d.Label1[2].label()->buddy(), d.Drive1.widget()) << "Alt+V goes to the drives";
    EXPECT_EQ(d.Command1.Caption().toStdString(), "OK(&Y)");
    EXPECT_EQ(d.Command2.Caption().toStdString(), "ｷｬﾝｾﾙ(&N)");
    // Neither button claims Return as a default button would; in the directory list that key opens
    // the highlighted entry or returns the open directory.
    EXPECT_FALSE(d.Command1.button()->isDefault());
    EXPECT_FALSE(d.Command2.button()->isDefault());
    EXPECT_EQ(Label(d.Label1[1]), "c:\\Work\\Logs");
    EXPECT_EQ(Utf8(d.Dir1.Path()), "c:\\Work\\Logs");
    EXPECT_EQ(Utf8(d.Drive1.Drive()), "c:");
    EXPECT_EQ(d.Drive1.combo()->count(), 3) << "c:, d: and the drive that is not ready";
    const Qt::WindowFlags flags = d.Me.window()->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

// Each way out, from a freshly opened dialog on c:\Work\Logs (subdirectories new, Old).
TEST_F(OutputDirectoryDialog, EachWayOutLeavesItsOutcomeInDirChoice) {
    // `act` has to close the dialog by itself. An empty `dirChoice` stands for leaving without a
    // selection; the other values are in lower case, because the choice is returned that way
    // although the label and the list keep the case of the names on the drive.
    struct Case {
        const char* name;
        std::function<void(ui::frmDir&)> act;
        std::string dirChoice;
    };
    const Case cases[] = {
        {"Enter without moving the highlight",
         [](ui::frmDir& d) { Press(d.Dir1.widget(), Qt::Key_Return); }, "c:\\work\\logs"},
        {"OK", [](ui::frmDir& d) { d.Command1.Press(); }, "c:\\work\\logs"},
        {"Enter on a subdirectory opens it, a second Enter returns it",
         [](ui::frmDir& d) {
             d.Dir1.SetHighlight(4);  // c:\, Work, Logs, new, Old
             Press(d.Dir1.widget(), Qt::Key_Return);
             EXPECT_TRUE(d.Me.IsLoaded());
             EXPECT_EQ(Label(d.Label1[1]), "c:\\Work\\Logs\\Old");
             // Opening an entry leaves the highlight on the directory just opened, so the same key
             // now finds nothing further to open and returns it.
             Press(d.Dir1.widget(), Qt::Key_Return);
         },
         "c:\\work\\logs\\old"},
        {"Enter on the root opens it, a second Enter returns it with its backslash",
         [](ui::frmDir& d) {
             d.Dir1.SetHighlight(0);
             Press(d.Dir1.widget(), Qt::Key_Return);
             Press(d.Dir1.widget(), Qt::Key_Return);
         },
         "c:\\"},
        {"a double click opens an ancestor, OK returns it",
         [](ui::frmDir& d) {
             // The signal is emitted directly, with no mouse events involved. Item 1 is Work, the
             // parent of the open Logs. The double click opens it without closing the dialog,
             // hence the press of OK that follows.
             emit d.Dir1.list()->itemDoubleClicked(d.Dir1.list()->item(1));
             d.Command1.Press();
         },
         "c:\\work"},
        {"Cancel", [](ui::frmDir& d) { d.Command2.Press(); }, ""},
        {"Esc in the directory list", [](ui::frmDir& d) { Press(d.Dir1.widget(), Qt::Key_Escape); },
         ""},
        {"Esc in the drive list", [](ui::frmDir& d) { Press(d.Drive1.widget(), Qt::Key_Escape); },
         ""},
        {"Esc on OK", [](ui::frmDir& d) { Press(d.Command1.widget(), Qt::Key_Escape); }, ""},
        {"Esc on Cancel", [](ui::frmDir& d) { Press(d.Command2.widget(), Qt::Key_Escape); }, ""},
        {"Esc after moving into a subdirectory",
         [](ui::frmDir& d) {
             // Entry 3 is `new`. Having opened a directory does not count as choosing it: Esc
             // still leaves DirChoice empty.
             d.Dir1.SetHighlight(3);
             Press(d.Dir1.widget(), Qt::Key_Return);
             Press(d.Dir1.widget(), Qt::Key_Escape);
         },
         ""},
        {"closing by the title bar", [](ui::frmDir& d) { d.Me.window()->close(); }, ""},
    };
    for (const Case& c : cases) {
        // A value left over on purpose: without it, the cases that expect an empty choice would
        // also pass if loading did not clear the field.
        state.DirChoice = u"left from before";
        // Cases that open another directory move the view's current directory with them. Without
        // this line the next dialog would open there, and the entry numbers would mean other
        // directories.
        drives.Fs().SetCurrentDirectory(u"c:\\Work\\Logs");
        ui::frmDir& d = Open();
        EXPECT_EQ(state.DirChoice, u"") << c.name << ": emptied at load";
        c.act(d);
        EXPECT_FALSE(d.Me.IsLoaded()) << c.name;
        EXPECT_EQ(Utf8(state.DirChoice), c.dirChoice) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
    }
}

TEST_F(OutputDirectoryDialog, TheViewsCurrentDirectoryFollowsTheList) {
    ui::frmDir& d = Open();
    d.Dir1.SetHighlight(3);
    Press(d.Dir1.widget(), Qt::Key_Return);
    EXPECT_EQ(Utf8(drives.Fs().CurrentDirectory(u"c:")), "c:\\Work\\Logs\\new");
    d.Command2.Press();
    EXPECT_EQ(Utf8(drives.Fs().CurrentDirectory(u"c:")), "c:\\Work\\Logs\\new")
        << "a cancel keeps the last directory shown";
    // Open() replaces the dialog, so `d` must not be used after this line.
    EXPECT_EQ(Utf8(Open().Dir1.Path()), "c:\\Work\\Logs\\new")
        << "and the next opening starts there";
}

// LastDir contributes its drive and nothing else. With d:\anything, a directory that was not made,
// the dialog opens on d:\Out, the current directory of d:, and shows no box.
TEST_F(OutputDirectoryDialog, OpensOnTheDriveOfTheLastSelectionButNotItsDirectory) {
    struct Case {
        const char* name;
        std::u16string lastDir;
        std::string drive, path, currentDrive;
    };
    const Case cases[] = {
        {"first batch: nothing selected yet", u"", "c:", "c:\\Work\\Logs", "c:"},
        {"selection on the current drive", u"c:\\selected", "c:", "c:\\Work\\Logs", "c:"},
        {"selection at the root of the current drive", u"c:\\", "c:", "c:\\Work\\Logs", "c:"},
        {"selection on another drive", u"d:\\anything", "d:", "d:\\Out", "d:"},
    };
    for (const Case& c : cases) {
        // Opening on d: also makes d: the view's current drive, so each case is put back on c:
        // first.
        drives.Fs().SetCurrentDrive(u"c:");
        state.LastDir = c.lastDir;
        ui::frmDir& d = Open();
        EXPECT_EQ(Utf8(d.Drive1.Drive()), c.drive) << c.name;
        EXPECT_EQ(Utf8(d.Dir1.Path()), c.path) << c.name;
        EXPECT_EQ(Label(d.Label1[1]), c.path) << c.name;
        EXPECT_EQ(Utf8(drives.Fs().CurrentDrive()), c.currentDrive) << c.name;
        EXPECT_TRUE(boxes.shown.empty()) << c.name;
        d.Command2.Press();
    }
}

TEST_F(OutputDirectoryDialog, ADriveThatIsNotReadyIsReportedAndTheOldDriveComesBack) {
    ui::frmDir& d = Open();
    // The combo box signals the change within this call, so the box has been recorded and the
    // drive set back by the time it returns. The entries are 0 for c:, 1 for d: and 2 for z:.
    d.Drive1.combo()->setCurrentIndex(2);  // as the user picks z:
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style, 0);
    EXPECT_FALSE(boxes.shown[0].title.has_value());
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves open
    // what follows the message in the box.
    EXPECT_EQ(Utf8(boxes.shown[0].text).rfind("ディスクの準備ができていません。", 0), 0u)
        << Utf8(boxes.shown[0].text);
    EXPECT_EQ(Utf8(d.Drive1.Drive()), "c:");
    EXPECT_EQ(Utf8(d.Dir1.Path()), "c:\\Work\\Logs");
    EXPECT_EQ(Utf8(drives.Fs().CurrentDrive()), "c:");
    // Reporting the error also clears it; one left pending could surface at a later step that has
    // nothing to do with this drive.
    EXPECT_FALSE(error.IsPending());

    d.Drive1.combo()->setCurrentIndex(1);  // d: is ready
    // Still the one box from z:, so the change to d: succeeded silently. It moves the list, the
    // label and the view's current drive together.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Utf8(d.Dir1.Path()), "d:\\Out");
    EXPECT_EQ(Label(d.Label1[1]), "d:\\Out");
    EXPECT_EQ(Utf8(drives.Fs().CurrentDrive()), "d:");
    Press(d.Dir1.widget(), Qt::Key_Return);
    EXPECT_EQ(Utf8(state.DirChoice), "d:\\out");
}

TEST_F(OutputDirectoryDialog, ALoadThatCannotSetTheDriveReportsItOnce) {
    struct Case {
        const char* name;
        std::u16string lastDir;
        std::string text;
        // The pointer tells the two reports apart: z: is in the drive list and fails during the
        // change of drive, under the hourglass, while q: is not in the list and is reported with
        // the default pointer back.
        int pointer;  // while the box is up
    };
    const Case cases[] = {
        // The drive change reports at once, still under the hourglass, and goes back; the load's
        // own report then has nothing left to show.
        {"selection on a drive that is not ready", u"z:\\gone", "ディスクの準備ができていません。",
         forms::kPointerHourglass},
        {"selection on a drive the list does not know", u"q:\\x", "デバイスが使用できません。",
         forms::kPointerDefault},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        state.LastDir = c.lastDir;
        ui::frmDir& d = Open();
        // ASSERT, not EXPECT, because the lines below index shown[0], which an empty vector does
        // not have.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(Utf8(boxes.shown[0].text).rfind(c.text, 0), 0u) << c.name;
        EXPECT_EQ(boxes.shown[0].pointer, c.pointer) << c.name;
        EXPECT_FALSE(error.IsPending()) << c.name;
        EXPECT_EQ(Utf8(d.Drive1.Drive()), "c:") << c.name;
        EXPECT_EQ(Utf8(d.Dir1.Path()), "c:\\Work\\Logs") << c.name;
        EXPECT_EQ(state.DirChoice, u"") << c.name;
        d.Command2.Press();
    }
}

TEST_F(OutputDirectoryDialog, ADirectoryThatVanishedIsReportedAndTheListStays) {
    struct Case {
        const char* name;
        std::function<void(ui::frmDir&)> open;  // opens c:\Work\Logs\Old, entry 4
    };
    const Case cases[] = {
        {"Enter",
         [](ui::frmDir& d) {
             d.Dir1.SetHighlight(4);
             Press(d.Dir1.widget(), Qt::Key_Return);
         }},
        {"double click",
         [](ui::frmDir& d) { emit d.Dir1.list()->itemDoubleClicked(d.Dir1.list()->item(4)); }},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // The order matters: Old must exist when the dialog opens, to be listed as entry 4, and be
        // gone before the entry is opened. It is made again here because the previous case removed
        // it.
        drives.MakeDir(u"c:\\Work\\Logs\\Old");
        ui::frmDir& d = Open();
        std::filesystem::remove(drives.Host(u"c:\\Work\\Logs\\Old"));
        c.open(d);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(Utf8(boxes.shown[0].text).rfind("パスが見つかりません。", 0), 0u) << c.name;
        EXPECT_EQ(boxes.shown[0].style, 0) << c.name;
        // A failed opening changes nothing: the dialog stays up, and the list, the view's current
        // directory and DirChoice are as before.
        EXPECT_TRUE(d.Me.IsLoaded()) << c.name;
        EXPECT_EQ(Utf8(d.Dir1.Path()), "c:\\Work\\Logs") << c.name;
        EXPECT_EQ(Utf8(drives.Fs().CurrentDirectory(u"c:")), "c:\\Work\\Logs") << c.name;
        EXPECT_EQ(state.DirChoice, u"") << c.name;
    }
}

TEST_F(OutputDirectoryDialog, ACurrentDirectoryRemovedSinceOpensOnTheNearestOneAbove) {
    drives.MakeDir(u"c:\\Work\\Logs\\Old\\Deep");
    drives.Fs().SetCurrentDirectory(u"c:\\Work\\Logs\\Old\\Deep");
    // Removed on the host, behind the view's back, so the view's current directory for c: still
    // names Deep. Deep, Old and Logs are all gone, which makes c:\Work the nearest directory left;
    // loading moves the view's current directory there as well.
    std::filesystem::remove_all(drives.Host(u"c:\\Work\\Logs"));
    ui::frmDir& d = Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Utf8(d.Dir1.Path()), "c:\\Work");
    EXPECT_EQ(Label(d.Label1[1]), "c:\\Work");
    EXPECT_EQ(Utf8(drives.Fs().CurrentDirectory(u"c:")), "c:\\Work");
    Press(d.Dir1.widget(), Qt::Key_Return);
    EXPECT_EQ(Utf8(state.DirChoice), "c:\\work");
}

// The focused control's name is taken while the dialog is open: once it has closed, its controls
// are gone.
TEST_F(OutputDirectoryDialog, TheModalDialogOpensWithTheFocusOnTheDirectoryList) {
    std::string focused = "(no control has the focus)";
    // Queued before the modal call below, which blocks: the dialog's own event loop runs this. The
    // Return at its end closes the dialog and lets that call come back, so the locals captured by
    // reference are still alive here.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (modal->focusWidget() != nullptr) {
            focused = modal->focusWidget()->objectName().toStdString();
        }
        Press(modal->findChild<QWidget*>(QStringLiteral("Dir1")), Qt::Key_Return);
    });
    ui::RunOutputDirectoryDialog(state, drives.Fs(), error, boxes, nullptr);
    EXPECT_EQ(focused, "Dir1");
    EXPECT_EQ(Utf8(state.DirChoice), "c:\\work\\logs");
}

// A folder unpacked from an old archive keeps its name in code page 932 bytes: the list and the
// path above it show its characters, while the dialog still works on the view's own text.
TEST_F(OutputDirectoryDialog, ShowsAShiftJisFolderNameAsItsCharacters) {
    // Bytes that cannot stand as plain text are carried as U+DC00 plus the byte, so 83 becomes
    // U+DC83. The 5C is carried that way too, since as a plain backslash it would split the name
    // in two; 74 and 67 stay the letters t and g.
    const std::u16string sjis = u"\xDC83\xDC5C\xDC83t\xDC83g";  // 83 5C 83 74 83 67: "ソフト"
    drives.MakeDir(u"c:\\Work\\" + sjis + u"\\Logs");
    drives.Fs().SetCurrentDirectory(u"c:\\Work\\" + sjis);
    ui::frmDir& d = Open();
    EXPECT_EQ(Label(d.Label1[1]), "c:\\Work\\ソフト");
    EXPECT_EQ(d.Dir1.Path(), u"c:\\Work\\" + sjis);
    QStringList shown;
    for (int i = 0; i < d.Dir1.list()->count(); ++i) shown << d.Dir1.list()->item(i)->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("ソフト"))) << shown.join(u'|').toStdString();
}

// A path too long for the space beside the buttons keeps its beginning and the open folder's name,
// cut in its middle, and ends one margin before the OK button.
TEST_F(OutputDirectoryDialog, ALongPathIsCutInItsMiddleBeforeTheButtons) {
    std::u16string deep = u"c:\\Work";
    // Twelve times the 8 characters of \Archive on top of the 7 of c:\Work, plus \Last, gives a
    // path of 108 characters.
    for (int i = 0; i < 12; ++i) deep += u"\\Archive";
    drives.MakeDir(deep + u"\\Last");
    drives.Fs().SetCurrentDirectory(deep + u"\\Last");
    ui::frmDir& d = Open();
    const QLabel* label = d.Label1[1].label();
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("c:\\Work")))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("\\Last"))) << label->text().toStdString();
    EXPECT_EQ(Utf8(d.Label1[1].Caption().toStdU16String()), Utf8(deep + u"\\Last"))
        << "the caption holds the whole path";
    // The label's own distance from the left edge, in pixels, serves as the margin. QRect::right()
    // is the last pixel inside, hence the + 1. The two checks together hold the label's end
    // between one and two margins before the OK button.
    const int margin = d.Label1[1].widget()->x();
    EXPECT_LE(d.Label1[1].widget()->geometry().right() + 1, d.Command1.widget()->x() - margin);
    EXPECT_GT(d.Label1[1].widget()->geometry().right() + 1, d.Command1.widget()->x() - 2 * margin)
        << "the path is cut shorter than its room";
}

// Keyboard users see where they are: while the directory list has the focus, its highlighted
// entry is outlined in the colour of highlighted text, which stands out on the highlight (the
// style's own mark is a shade of the highlight itself), also when no key has moved the focus yet,
// as when the dialog opens.
TEST_F(OutputDirectoryDialog, TheDirectoryListShowsWhenItHasTheFocus) {
    ui::frmDir& d = Open();
    QWidget* window = d.Me.window();
    window->activateWindow();
    // A widget has the keyboard focus only in the active window, so without this wait the focus
    // checks below could fail for reasons unrelated to the outline.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QListWidget* list = d.Dir1.list();
    const QColor outline = list->palette().color(QPalette::HighlightedText);
    // Pixels of the outline's colour along the top edge of the entry's right half, where neither
    // its indent nor its text reaches.
    auto outlinedPixels = [&] {
        // A change of focus only schedules a repaint; pending events are handled first so that the
        // grab shows the new state.
        QCoreApplication::processEvents();
        // visualItemRect is in viewport coordinates, which is why the viewport is grabbed and not
        // the list widget.
        const QRect entry = list->visualItemRect(list->currentItem());
        const QImage drawn = list->viewport()->grab(entry).toImage();
        int count = 0;
        for (int x = drawn.width() / 2; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, 0) == outline) ++count;
        }
        return count;
    };
    // Starting with the focus elsewhere shows that the sampled pixels do not have the outline's
    // colour by themselves, so those counted after setFocus come from the outline. The last step
    // checks that it goes away again.
    d.Command1.widget()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(outlinedPixels(), 0);
    list->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_GT(outlinedPixels(), 5) << "no outline while the list has the focus";
    d.Drive1.widget()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(outlinedPixels(), 0);
}

}  // namespace
