// SPDX-License-Identifier: MIT
#include "ui/forms/label.h"

#include <QFontMetrics>

#include "ui/forms/twips.h"

namespace forms {

// Keeps the caption as it was set apart from the text that the QLabel shows. Changes to the
// caption, the rule, the width limit, the font or the access target go through ShowCaption, which
// applies the rule, cuts the result and, with AutoSize on, sizes the label to it.
// SetCaptionAtRefresh only stores a caption, which BeforeRefresh later passes to SetCaption.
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
    // Drops a caption still waiting for a refresh, which would otherwise replace this newer one.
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
    const QFontMetrics metrics(label_->font());
    // One measure serves both the cut and the size: a progress window sets a caption per file.
    QSize need = autoSize_ || maxWidth_ > 0 ? metrics.size(TextFlags(), shown) : QSize();
    // Stays empty when nothing is cut, which clears the tooltip and accessible name left by an
    // earlier, longer caption.
    QString whole;
    // Compared in pixels: a limit of 1500 twips is 100 pixels, so a text 100 wide stays whole and
    // one 101 wide is cut.
    if (maxWidth_ > 0 && need.width() > ToPixels(maxWidth_)) {
        whole = shown;
        shown = metrics.elidedText(shown, Qt::ElideMiddle, ToPixels(maxWidth_));
        // Measured again, or AutoSize would take the width of the uncut text.
        need = metrics.size(TextFlags(), shown);
    }
    // A screen reader reads the whole caption, not what fits on the screen.
    if (label_->toolTip() != whole) label_->setToolTip(whole);
    if (label_->accessibleName() != whole) label_->setAccessibleName(whole);
    label_->setText(shown);
    if (autoSize_) KeepSize(need);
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
    if (autoSize_) KeepSize(QFontMetrics(label_->font()).size(TextFlags(), label_->text()));
}

int Label::TextFlags() const {
    int flags = Qt::TextExpandTabs;
    // QLabel treats an ampersand as a mnemonic mark only when it has a buddy, so the measure must
    // do the same to match what is drawn.
    if (label_->buddy() != nullptr) flags |= Qt::TextShowMnemonic;
    return flags;
}

void Label::KeepSize(QSize need) {
    // Keep stores both values without applying them, so the widget is laid out once, with the new
    // width and height together.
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
