// SPDX-License-Identifier: MIT
// The output-directory dialog inside a real header-file batch: the main window's run button, the
// batch driver and frmDir together, over temporary drives. The dialog opens on the view's current
// directory, not on the directory of the selected logs, and what it returns becomes OutDir with
// exactly one backslash at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/scripted_ui.h"
#include "support/temp_drives.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/frm_wp.h"
#include "window_fakes.h"

namespace {

using testing_support::Utf8;
using ui_testing::Press;

struct HeaderBatch {
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ui_testing::ScriptedPicker picker;
    ui_testing::ScriptedBoxes boxes;
    std::unique_ptr<ui::frmWP> window;

    HeaderBatch() {
        drives.Write(u"c:\\Selected\\a.log", "no header here\r\n");
        drives.MakeDir(u"c:\\Work\\Out");
        drives.Fs().SetCurrentDirectory(u"c:\\Work");
        drives.Fs().SetCurrentDrive(u"c:");
        picker.answers = {ui::FileSelection{u"c:\\Selected", {u"a.log"}}};
        window = std::make_unique<ui::frmWP>(
            ui::frmWP::Setup{state, drives.Fs(), error, picker, boxes, {}, [] {}});
        window->Load();
    }
};

TEST(HeaderBatchDialog, OpensOnTheCurrentDirectoryAndItsChoiceBecomesOutDir) {
    struct Case {
        const char* name;
        std::function<void(QListWidget&)> inDialog;  // the list shows c:\, Work, Out
        std::u16string outDir;
    };
    const Case cases[] = {
        {"Enter on the open directory", [](QListWidget& list) { Press(&list, Qt::Key_Return); },
         u"c:\\work\\"},
        {"a subdirectory, then Enter twice",
         [](QListWidget& list) {
             list.setCurrentRow(2);
             Press(&list, Qt::Key_Return);
             Press(&list, Qt::Key_Return);
         },
         u"c:\\work\\out\\"},
        {"the root, then Enter twice: one backslash",
         [](QListWidget& list) {
             list.setCurrentRow(0);
             Press(&list, Qt::Key_Return);
             Press(&list, Qt::Key_Return);
         },
         u"c:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderBatch b;
        std::string opened;
        std::string openedOn;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            opened = modal->windowTitle().toStdString();
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("Dir1"));
            ASSERT_NE(list, nullptr);
            openedOn = list->currentItem()->text().toStdString();
            EXPECT_EQ(list->count(), 3);
            c.inDialog(*list);
        });
        b.window->Command3_Click();
        EXPECT_EQ(opened, "出力先ﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(openedOn, "Work") << "the current directory, not the selection's";
        EXPECT_EQ(Utf8(b.state.LastDir), "c:\\selected");
        EXPECT_EQ(Utf8(b.state.OutDir), Utf8(c.outDir));
        EXPECT_EQ(b.state.Mode, 3);
    }
}

TEST(HeaderBatchDialog, TheDialogShowsItsFailuresInTheMainWindowsBoxes) {
    HeaderBatch b;
    ui_testing::QtBoxCloser closer;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("Dir1"));
        ASSERT_NE(list, nullptr);
        // The list shows c:\, Work, Out; Out is gone by the time it is opened.
        std::filesystem::remove(b.drives.Host(u"c:\\Work\\Out"));
        list->setCurrentRow(2);
        Press(list, Qt::Key_Return);
        Press(list, Qt::Key_Escape);
    });
    b.window->Command3_Click();
    // The failure to open Out, then the run button's result of a batch that Esc cancelled.
    ASSERT_EQ(b.boxes.shown.size(), 2u);
    EXPECT_EQ(b.boxes.shown[0].style, 0);
    EXPECT_EQ(b.boxes.shown[0].text,
              platform::DescriptionOf(platform::ErrorNumber::PathNotFound) + u"\nc:\\Work\\Out");
    EXPECT_EQ(b.boxes.shown[1].style, 48);
    EXPECT_EQ(Utf8(b.boxes.shown[1].text), "ヘッダファイルが見つかりませんでした。");
}

TEST(HeaderBatchDialog, EscInTheDialogEndsTheBatchBeforeAnythingIsDone) {
    HeaderBatch b;
    b.state.OutDir = u"c:\\before\\";
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        Press(modal->findChild<QWidget*>(QStringLiteral("Drive1")), Qt::Key_Escape);
    });
    b.window->Command3_Click();
    EXPECT_EQ(Utf8(b.state.OutDir), "c:\\before\\");
    EXPECT_EQ(b.state.FileCount, 0);
    EXPECT_EQ(Utf8(b.state.LastDir), "c:\\selected");
    EXPECT_EQ(forms::MousePointer(), forms::kPointerDefault);
    EXPECT_EQ(Utf8(b.drives.Fs().CurrentDirectory(u"c:")), "c:\\Work");
}

}  // namespace
