// SPDX-License-Identifier: MIT
#include "ui/forms/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/forms/accessible_roles.h"
#include "ui/forms/command_button.h"
#include "ui/forms/twips.h"

namespace forms {

// The Qt window behind a Form: passes closing, keys and frame changes on to it.
class Form::Window : public QWidget {
  public:
    Window(Form& form, QWidget* owner) : QWidget(owner, Qt::Window), form_(form) {}

    QMargins lastMargins;

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        form_.Unload();
    }

    void keyPressEvent(QKeyEvent* event) override {
        std::int16_t ascii = KeyAsciiOf(event->key(), event->text());
        if (ascii == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        form_.HandleKey(ascii);
        if (ascii == 0)
            event->accept();
        else
            QWidget::keyPressEvent(event);
    }

    // The window manager reports its frame only after the window is mapped, and the client area
    // moves inside it then; whatever was placed by the outer size is placed again.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (FrameMargins() != lastMargins) {
            lastMargins = FrameMargins();
            form_.FrameChanged();
        }
    }

  public:
    QMargins FrameMargins() const {
        const QRect frame = frameGeometry();
        const QRect inner = geometry();
        return {inner.left() - frame.left(), inner.top() - frame.top(),
                frame.right() - inner.right(), frame.bottom() - inner.bottom()};
    }

  private:
    Form& form_;
};

Form::Form(QWidget* owner) : window_(new Window(*this, owner)) {
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    SetAccessibleRole(window_, QAccessible::Window);
}

Form::~Form() {
    delete window_;
}

QWidget* Form::ChildArea() {
    return window_;
}
QWidget* Form::window() const {
    return window_;
}

void Form::SetLeft(float twips) {
    followFrame_ = nullptr;
    geometry_.Set(kLeft, twips);
}
void Form::SetTop(float twips) {
    followFrame_ = nullptr;
    geometry_.Set(kTop, twips);
}
void Form::Move(float left, float top, float width, float height) {
    followFrame_ = nullptr;
    geometry_.SetAll(left, top, width, height);
}

void Form::ApplyGeometry() {
    // The frame lies outside the inner size, so the window system's frame never takes room from
    // the controls.
    const QSize inner(std::max(1, ToPixels(Width())), std::max(1, ToPixels(Height())));
    if (border_ == BorderStyle::Sizable) {
        window_->resize(inner);
    } else {
        window_->setFixedSize(inner);
    }
    // For a top-level widget, move() places the frame, which is what Left and Top describe.
    window_->move(ToPixels(Left()), ToPixels(Top()));
}

float Form::OuterWidth() const {
    const QMargins m = window_->FrameMargins();
    return Width() + ToTwips(m.left() + m.right());
}

float Form::OuterHeight() const {
    const QMargins m = window_->FrameMargins();
    return Height() + ToTwips(m.top() + m.bottom());
}

void Form::FollowFrame(std::function<void()> place) {
    followFrame_ = std::move(place);
}

void Form::FrameChanged() {
    if (!followFrame_) return;
    // The step sets Left and Top, which ends following; it asks again if it wants to go on.
    std::function<void()> place = std::move(followFrame_);
    followFrame_ = nullptr;
    place();
}

QSizeF Form::ScreenSize() const {
    const QScreen* screen = window_->screen();
    if (screen == nullptr) return {};
    const QSize px = screen->geometry().size();
    return {ToTwips(px.width()), ToTwips(px.height())};
}

QString Form::Caption() const {
    return window_->windowTitle();
}
void Form::SetCaption(const QString& caption) {
    window_->setWindowTitle(caption);
}

void Form::SetBorder(BorderStyle style, bool minButton, bool maxButton, bool showInTaskbar) {
    border_ = style;
    // A window kept out of the task bar is a dialog that belongs to its owner; window managers
    // list only the owner.
    Qt::WindowFlags flags = showInTaskbar ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (style == BorderStyle::FixedDialog) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    } else {
        if (minButton) flags |= Qt::WindowMinimizeButtonHint;
        if (maxButton && style == BorderStyle::Sizable) flags |= Qt::WindowMaximizeButtonHint;
    }
    window_->setWindowFlags(flags);
    // A window of its own in the task bar is a window to a screen reader; one that belongs to its
    // owner is a dialog.
    SetAccessibleRole(window_, showInTaskbar ? QAccessible::Window : QAccessible::Dialog);
    ApplyGeometry();
}

void Form::SetIcon(const QIcon& icon) {
    window_->setWindowIcon(icon);
}

float Form::FontSize() const {
    return static_cast<float>(window_->font().pointSizeF());
}

void Form::SetDefaultButton(CommandButton* button) {
    defaultButton_ = button;
}
void Form::SetCancelButton(CommandButton* button) {
    cancelButton_ = button;
}

void Form::HandleKey(std::int16_t& KeyAscii) {
    if (KeyPress) {
        KeyPress(KeyAscii);
        if (KeyAscii == 0) return;
    }
    if (KeyAscii == 13) {
        // The button that has the focus takes Enter itself, as the default button would.
        if (auto* focused = qobject_cast<QPushButton*>(window_->focusWidget())) {
            KeyAscii = 0;
            focused->click();
        } else if (defaultButton_ != nullptr && defaultButton_->Enabled()) {
            KeyAscii = 0;
            defaultButton_->Press();
        }
    } else if (KeyAscii == 27 && cancelButton_ != nullptr && cancelButton_->Enabled()) {
        KeyAscii = 0;
        cancelButton_->Press();
    }
}

void Form::Show() {
    loaded_ = true;
    window_->show();
}

void Form::ShowModal() {
    loaded_ = true;
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    if (!loaded_) return;  // unloaded while it was being shown
    QEventLoop loop;
    endModal_ = [&loop] { loop.quit(); };
    loop.exec(QEventLoop::DialogExec);
    endModal_ = nullptr;
}

void Form::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    window_->hide();
    if (endModal_) endModal_();
    if (Unloaded) Unloaded();
}

void Form::Refresh() {
    window_->repaint();
}

}  // namespace forms
