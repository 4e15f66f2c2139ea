// SPDX-License-Identifier: MIT
#include "ui/message_boxes.h"

#include <QMessageBox>

#include "ui/app_title.h"

namespace ui {

namespace {
MessageBoxes* override_ = nullptr;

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
                    QString::fromStdU16String(text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.empty()) box.setDetailedText(QString::fromStdU16String(details));
    if ((style & 0x0F) == 4) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes and No without Cancel: closing the box through its title bar is not an answer Qt
        // offers, so Esc is made to mean No.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? std::int16_t{6} : std::int16_t{7};
    }
    box.setStandardButtons(QMessageBox::Ok);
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
