// SPDX-License-Identifier: MIT
#include "ui/forms/label.h"

#include <QFontMetrics>

#include "ui/forms/twips.h"

namespace forms {

Label::Label(Container& container)
    : Control(new QLabel(container.ChildArea())), label_(static_cast<QLabel*>(widget())) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setMargin(0);
    label_->setIndent(0);
    label_->setAutoFillBackground(false);
}

QString Label::Caption() const {
    return captionWaiting_ ? waitingCaption_ : caption_;
}

void Label::SetCaption(const QString& caption) {
    captionWaiting_ = false;
    caption_ = caption;
    ShowCaption();
}

void Label::SetShownAs(std::function<QString(const QString&)> rule) {
    shownAs_ = std::move(rule);
    ShowCaption();
}

void Label::SetMaxWidth(float twips) {
    maxWidth_ = twips;
    ShowCaption();
}

void Label::ShowCaption() {
    QString shown = shownAs_ ? shownAs_(caption_) : caption_;
    QString tip;
    if (maxWidth_ > 0) {
        const QFontMetrics metrics(label_->font());
        const int room = ToPixels(maxWidth_);
        if (metrics.horizontalAdvance(shown) > room) {
            tip = shown;
            shown = metrics.elidedText(shown, Qt::ElideMiddle, room);
        }
    }
    label_->setToolTip(tip);
    // A screen reader reads the whole caption, not what fits on the screen.
    label_->setAccessibleName(tip);
    label_->setText(shown);
    if (autoSize_) FitToCaption();
}

void Label::SetCaptionAtRefresh(const QString& caption) {
    waitingCaption_ = caption;
    captionWaiting_ = true;
}

void Label::BeforeRefresh() {
    if (captionWaiting_) SetCaption(waitingCaption_);
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    if (autoSize_) FitToCaption();
}

void Label::FitToCaption() {
    int flags = Qt::TextExpandTabs;
    if (label_->buddy() != nullptr) flags |= Qt::TextShowMnemonic;
    const QSize need = QFontMetrics(label_->font()).size(flags, label_->text());
    geometry_.Keep(kWidth, ToTwips(need.width()));
    geometry_.Keep(kHeight, ToTwips(need.height()));
    ApplyGeometry();
}

void Label::SetForeColor(const QColor& color) {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color);
    label_->setPalette(palette);
}

void Label::SetBackColor(const QColor& color) {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, color);
    label_->setPalette(palette);
    label_->setAutoFillBackground(true);
}

void Label::SetTransparent() {
    label_->setAutoFillBackground(false);
}

void Label::SetFont(const QFont& font) {
    label_->setFont(font);
    ShowCaption();
}

QFont Label::Font() const {
    return label_->font();
}

float Label::FontSize() const {
    return static_cast<float>(label_->font().pointSizeF());
}

void Label::SetFontSize(float points) {
    QFont font = label_->font();
    font.setPointSizeF(points);
    SetFont(font);
}

void Label::SetAccessTarget(Control& target) {
    label_->setBuddy(target.widget());
    ShowCaption();
}

}  // namespace forms
