// SPDX-License-Identifier: MIT
#pragma once
// A text label. With AutoSize on it takes the width and height its caption needs in its font, and
// keeps that size as the caption or the font changes; its Left and Top stay where they are, so
// it grows to the right. The background is transparent unless an opaque back colour is set.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <functional>

#include "ui/forms/control.h"

namespace forms {

class Label : public Control {
  public:
    explicit Label(Container& container);

    // What the label holds; the screen shows it as the rules below make it, which Caption() never
    // reflects.
    QString Caption() const;
    void SetCaption(const QString& caption);
    // How a caption is shown (the names in it as characters, for instance).
    void SetShownAs(std::function<QString(const QString&)> rule);
    // A caption wider than `twips` is shown cut in its middle, so that both its beginning and its
    // end (a file's name) stay in sight, with the whole caption as its tooltip; 0 shows it whole.
    void SetMaxWidth(float twips);
    // Sets the caption now (Caption() returns it), but hands it to the widget, and with AutoSize
    // on takes its size, only at the next Refresh, which paints it: laying out and measuring a
    // text costs far more than keeping it, and a caption that changes faster than it is painted
    // need not be laid out each time. Width and Height keep the old size until then.
    void SetCaptionAtRefresh(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    void SetForeColor(const QColor& color);
    // An opaque background in `color`; without it the label is transparent.
    void SetBackColor(const QColor& color);
    void SetTransparent();
    // A font of the label's own instead of the window's.
    void SetFont(const QFont& font);
    QFont Font() const;
    float FontSize() const;
    void SetFontSize(float points);
    // An ampersand in the caption then marks the access key, which moves the focus to `target`.
    void SetAccessTarget(Control& target);

    QLabel* label() const { return label_; }

  protected:
    void BeforeRefresh() override;

  private:
    void ShowCaption();
    int TextFlags() const;
    // Takes `need` (pixels) as the label's size, for AutoSize.
    void KeepSize(QSize need);

    QLabel* label_;
    QString caption_;
    std::function<QString(const QString&)> shownAs_;
    float maxWidth_ = 0;
    bool autoSize_ = false;
    QString waitingCaption_;
    bool captionWaiting_ = false;
};

}  // namespace forms
