// SPDX-License-Identifier: MIT
#include "ui/message_boxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextEdit>
#include <algorithm>

#include "ui/app_title.h"
#include "ui/host_name_display.h"

namespace ui {

namespace {
MessageBoxes* override_ = nullptr;

// What a screen reader says of the box's icon, which Qt leaves unnamed.
QString IconName(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Critical:
            return QStringLiteral("エラー");
        case QMessageBox::Question:
            return QStringLiteral("質問");
        case QMessageBox::Warning:
            return QStringLiteral("警告");
        case QMessageBox::Information:
            return QStringLiteral("情報");
        default:
            return {};
    }
}

QMessageBox::Icon IconOf(std::int16_t style) {
    switch (style & 0x70) {
        case 16:
            return QMessageBox::Critical;
        case 32:
            return QMessageBox::Question;
        case 48:
            return QMessageBox::Warning;
        case 64:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Room for the window manager's icon and buttons beside the title, in lines of the box's font: an
// icon and three buttons of about a line's height each, their padding, and a margin for a title
// face wider than the one measured.
constexpr int kTitleBarRoomLines = 8;

// The width of a title as a title bar draws it. Window managers draw titles in bold in a
// sans-serif face of their own, often wider than the program's; the wider of the two is taken.
int TitleAdvance(const QString& title, const QFont& boxFont) {
    QFont own = boxFont;
    own.setBold(true);
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setPointSizeF(boxFont.pointSizeF());
    sans.setBold(true);
    return std::max(QFontMetrics(own).horizontalAdvance(title),
                    QFontMetrics(sans).horizontalAdvance(title));
}

// A window manager cuts a title that does not fit in the title bar ("Deveza…Windows"); a box with
// a short text is widened until its title fits beside the frame's icon and buttons.
void FitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int lineHeight = QFontMetrics(box.font()).height();
    const int width = TitleAdvance(box.windowTitle(), box.font()) + kTitleBarRoomLines * lineHeight;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The details list paths one to a line; a path broken across lines (after "c:", say) reads as two,
// so the lines are never wrapped and the box scrolls sideways instead.
void ShowDetails(QMessageBox& box, const std::u16string& details) {
    box.setDetailedText(DisplayText(details));
    for (QTextEdit* edit : box.findChildren<QTextEdit*>()) {
        edit->setLineWrapMode(QTextEdit::NoWrap);
    }
}

}  // namespace

std::int16_t QtMessageBoxes::Show(QWidget* parent, const std::u16string& text, std::int16_t style,
                                  const std::optional<std::u16string>& title) {
    return ShowWithDetails(parent, text, style, title, {});
}

std::int16_t QtMessageBoxes::ShowWithDetails(QWidget* parent, const std::u16string& text,
                                             std::int16_t style,
                                             const std::optional<std::u16string>& title,
                                             const std::u16string& details) {
    QMessageBox box(IconOf(style), title ? QString::fromStdU16String(*title) : kAppTitle,
                    DisplayText(text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        icon->setAccessibleName(IconName(box.icon()));
    }
    if (!details.empty()) ShowDetails(box, details);
    if ((style & 0x0F) == 4) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes and No without Cancel: closing the box through its title bar is not an answer Qt
        // offers, so Esc is made to mean No.
        box.setEscapeButton(QMessageBox::No);
        FitTitle(box);
        return box.exec() == QMessageBox::Yes ? std::int16_t{6} : std::int16_t{7};
    }
    box.setStandardButtons(QMessageBox::Ok);
    FitTitle(box);
    box.exec();
    return kAnswerOk;
}

MessageBoxes& AppMessageBoxes() {
    static QtMessageBoxes qtBoxes;
    if (override_ != nullptr) return *override_;
    return qtBoxes;
}

ScopedMessageBoxes::ScopedMessageBoxes(MessageBoxes& boxes) : previous_(override_) {
    override_ = &boxes;
}
ScopedMessageBoxes::~ScopedMessageBoxes() {
    override_ = previous_;
}

}  // namespace ui
