// SPDX-License-Identifier: MIT
// Qt's message boxes by style: icon, buttons in Japanese, title, text with its line break, and
// the answer. The box is read and answered from inside its own event loop.
#include "ui/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace {

struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString title, text;
    int width = 0;
};

// Reads the box that comes up next, then presses the button whose text starts with `press`.
void AnswerNextBox(Seen& seen, const QString& press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.width = box->width();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        seen.buttons.sort();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().startsWith(press)) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << press.toStdString();
        box->done(0);
    });
}

TEST(MessageBoxes, ShowTheStylesIconAndJapaneseButtons) {
    struct Case {
        std::int16_t style;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString press;
        std::int16_t answer;
    };
    const Case cases[] = {
        {0, QMessageBox::NoIcon, {QStringLiteral("OK")}, QStringLiteral("OK"), 1},
        {16, QMessageBox::Critical, {QStringLiteral("OK")}, QStringLiteral("OK"), 1},
        {48, QMessageBox::Warning, {QStringLiteral("OK")}, QStringLiteral("OK"), 1},
        {64, QMessageBox::Information, {QStringLiteral("OK")}, QStringLiteral("OK"), 1},
        {36,
         QMessageBox::Question,
         {QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")},
         QStringLiteral("はい"),
         6},
        {36,
         QMessageBox::Question,
         {QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")},
         QStringLiteral("いいえ"),
         7},
    };
    ui::QtMessageBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Seen seen;
        AnswerNextBox(seen, c.press);
        EXPECT_EQ(boxes.Show(nullptr, u"一行目\n二行目", c.style, std::nullopt), c.answer);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.title, QStringLiteral("Devezar for Windows"));
        EXPECT_EQ(seen.text, QStringLiteral("一行目\n二行目"));
    }
}

TEST(MessageBoxes, ShowTheirOwnTitleWhenGivenOne) {
    ui::QtMessageBoxes boxes;
    Seen seen;
    AnswerNextBox(seen, QStringLiteral("OK"));
    boxes.Show(nullptr, u"お問い合わせ等は、電子メールでお願いします。", 64, u"Razeduz Tool");
    EXPECT_EQ(seen.title, QStringLiteral("Razeduz Tool"));
}

// A window manager cuts a title that does not fit beside its icon and buttons; a box with a short
// text is still wide enough for its title in bold and room for an icon and three buttons of a
// line's height each.
TEST(MessageBoxes, AreWideEnoughForTheirTitleInATitleBar) {
    ui::QtMessageBoxes boxes;
    for (const std::int16_t style : {std::int16_t{0}, std::int16_t{36}}) {
        SCOPED_TRACE(style);
        Seen seen;
        AnswerNextBox(seen, style == 36 ? QStringLiteral("はい") : QStringLiteral("OK"));
        boxes.Show(nullptr, u"a", style, std::nullopt);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        EXPECT_GE(seen.width, metrics.horizontalAdvance(seen.title) + 4 * metrics.height());
    }
}

}  // namespace
