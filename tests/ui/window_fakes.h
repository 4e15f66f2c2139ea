// SPDX-License-Identifier: MIT
#pragma once
// Scripted stand-ins for what the user answers: the file-open dialog and the message boxes; a
// scope that gives new windows a font of a chosen size; keys typed on a widget; the check that a
// shown window holds its controls inside its frame; a guard that closes message boxes which were
// meant to be scripted but came up as Qt's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/file_picker.h"
#include "ui/forms/form.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/forms/twips.h"
#include "ui/message_boxes.h"

namespace ui_testing {

// Answers each dialog with the next scripted selection (nothing, or none left: cancelled) and
// keeps the requests.
class ScriptedPicker : public ui::FilePicker {
  public:
    std::deque<std::optional<ui::FileSelection>> answers;
    std::vector<ui::FilePickRequest> requests;

    std::optional<ui::FileSelection> PickFiles(QWidget*,
                                               const ui::FilePickRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        std::optional<ui::FileSelection> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

struct ShownBox {
    std::u16string text;
    std::int16_t style;
    std::optional<std::u16string> title;
    int pointer;  // the mouse pointer's shape while the box was up
};

// Records every box and answers Yes/No questions from the script (Yes when none is left).
class ScriptedBoxes : public ui::MessageBoxes {
  public:
    std::vector<ShownBox> shown;
    std::vector<std::u16string> details;  // of each box shown with details, in order
    std::deque<std::int16_t> yesNo;
    std::function<void()> whileShown;  // runs as each box would be up

    std::int16_t Show(QWidget*, const std::u16string& text, std::int16_t style,
                      const std::optional<std::u16string>& title) override {
        shown.push_back({text, style, title, forms::MousePointer()});
        if (whileShown) whileShown();
        if ((style & 0x0F) != 4) return ui::kAnswerOk;
        if (yesNo.empty()) return 6;
        const std::int16_t answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    std::int16_t ShowWithDetails(QWidget* parent, const std::u16string& text, std::int16_t style,
                                 const std::optional<std::u16string>& title,
                                 const std::u16string& detail) override {
        details.push_back(detail);
        return Show(parent, text, style, title);
    }
};

// Windows made while this lives take a font of `points` points.
class ScopedFontSize {
  public:
    explicit ScopedFontSize(double points) : before_(QApplication::font()) {
        QFont font = before_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(before_); }
    ScopedFontSize(const ScopedFontSize&) = delete;
    ScopedFontSize& operator=(const ScopedFontSize&) = delete;

  private:
    QFont before_;
};

// Runs `check` with the scale factor k of the design font (9.75 points, k = 1) and of twice it
// (k = 2), twice at each size: a window opened the second time must be laid out as the first.
// `check` opens the window and closes it again.
inline void AtTheDesignFontAndTwice(const std::function<void(float k)>& check) {
    struct Case {
        const char* name;
        double points;
        float k;
    };
    for (const Case& c : {Case{"design font", 9.75, 1}, Case{"twice the design font", 19.5, 2}}) {
        ScopedFontSize font(c.points);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(std::string(c.name) + ", opening " + std::to_string(opening));
            check(c.k);
        }
    }
}

// A shown window's design size, scaled to `width` x `height` twips, is its inner area: the frame
// that the window system adds lies outside it (the offscreen platform draws a frame of its own
// around every shown window, as a window manager does), every control lies inside it, and the
// window is centred by its outer size as the window system reports it.
inline void ExpectInnerSizeAndCentred(const forms::Form& form, float width, float height) {
    const QWidget* window = form.window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(form.Width(), width);
    EXPECT_EQ(form.Height(), height);
    EXPECT_EQ(window->size(), QSize(forms::ToPixels(width), forms::ToPixels(height)));
    const QRect frame = window->frameGeometry();
    EXPECT_GT(frame.height(), window->height()) << "a frame to lie outside the inner area";
    EXPECT_TRUE(frame.contains(window->geometry()));
    for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow() || control->isHidden()) continue;
        EXPECT_TRUE(window->rect().contains(control->geometry()))
            << control->metaObject()->className() << " " << control->objectName().toStdString()
            << " at " << control->y() << "+" << control->height() << " px";
    }
    EXPECT_EQ(form.OuterWidth(), width + forms::ToTwips(frame.width() - window->width()));
    EXPECT_EQ(form.OuterHeight(), height + forms::ToTwips(frame.height() - window->height()));
    const QSizeF screen = form.ScreenSize();
    EXPECT_EQ(form.Left(), static_cast<float>(screen.width() / 2 - form.OuterWidth() / 2.0));
    EXPECT_EQ(form.Top(), static_cast<float>(screen.height() / 2 - form.OuterHeight() / 2.0));
}

// A key as the user types it on a widget; what the widget does not take goes on to its window.
inline void Press(QWidget* widget, Qt::Key key) {
    const QString text = key == Qt::Key_Return   ? QStringLiteral("\r")
                         : key == Qt::Key_Escape ? QString(QChar(27))
                                                 : QString();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// While it lives, a message box of Qt's own is closed as soon as the event loop runs: a window that
// shows its messages past the scripted boxes then fails the test on what they recorded, instead of
// waiting for a click that never comes.
class QtBoxCloser {
  public:
    QtBoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) box->reject();
            }
        });
        timer_.start(50);
    }

  private:
    QTimer timer_;
};

}  // namespace ui_testing
