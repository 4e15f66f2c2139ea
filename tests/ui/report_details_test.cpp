// SPDX-License-Identifier: MIT
// The end-of-batch report with the batch's other failures: the box's text is the pending error as
// ever, and the whole list stands behind its details button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include "platform/file_system.h"
#include "support/temp_drives.h"
#include "ui/frm_wp.h"
#include "ui/message_boxes.h"
#include "ui/window_services.h"
#include "window_fakes.h"

namespace {

// The details name files by their characters, one path to a line that is never wrapped.
TEST(ReportDetails, QtBoxesShowTheDetailsBehindTheirButton) {
    QString text, details;
    bool wraps = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        details = box->detailedText();
        const auto* edit = box->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        wraps = edit->lineWrapMode() != QTextEdit::NoWrap;
        box->done(0);
    });
    const std::u16string sjis = platform::HostNameToText("\x83\x5c\x83\x74\x83\x67.txt");
    ui::QtMessageBoxes boxes;
    boxes.ShowWithDetails(nullptr, u"最後のエラー\nc:\\" + sjis, 0, std::nullopt,
                          u"一つ目\nc:\\" + sjis + u"\n\n二つ目");
    EXPECT_EQ(text, QStringLiteral("最後のエラー\nc:\\ソフト.txt"));
    EXPECT_EQ(details, QStringLiteral("一つ目\nc:\\ソフト.txt\n\n二つ目"));
    EXPECT_FALSE(wraps) << "a long path would break inside";
}

TEST(ReportDetails, WindowServicesListEveryFailureWhenThereIsMoreThanOne) {
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ui_testing::ScriptedPicker picker;
    ui_testing::ScriptedBoxes boxes;
    ui::frmWP main{{state, drives.Fs(), error, picker, boxes, {}, [] {}}};
    main.Load();
    core::UiServices& services = main.Services();

    services.ShowReport(u"ただ一つのエラー", {u"ただ一つのエラー"});
    services.ShowReport(u"二つ目のエラー\nc:\\b.txt",
                        {u"一つ目のエラー\nc:\\a.txt", u"二つ目のエラー\nc:\\b.txt"});

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, u"ただ一つのエラー");
    EXPECT_EQ(boxes.shown[0].style, 0);
    EXPECT_EQ(boxes.shown[1].text, u"二つ目のエラー\nc:\\b.txt");
    ASSERT_EQ(boxes.details.size(), 1u) << "a single failure has no list behind it";
    EXPECT_EQ(boxes.details[0],
              u"このバッチで起きたエラー（2件）:\n\n一つ目のエラー\nc:\\a.txt\n\n"
              u"二つ目のエラー\nc:\\b.txt");
}

}  // namespace
