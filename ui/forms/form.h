// SPDX-License-Identifier: MIT
#pragma once
// A top-level window whose position and size are kept in twips.
//
// Width and Height are the inner size, the area the controls live in: the designs were drawn so
// that their controls end just inside it, and the frame and title bar that the window system adds
// lie outside it. Left and Top place the frame's outer corner. The outer size is the inner size
// plus the frame as the window system reports it: nothing before the window is first mapped,
// nothing where no window manager draws frames. A window class owns one Form, builds its controls
// on ChildArea(), and receives the window's events through the handlers below. Unloading hides
// the window and ends a modal showing; deleting the window class then frees everything.
#include <QIcon>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/forms/control.h"
#include "ui/forms/twips_geometry.h"

namespace forms {

class CommandButton;

enum class BorderStyle {
    FixedSingle,  // a fixed frame with the buttons chosen below
    FixedDialog,  // a fixed dialog frame: never minimize or maximize buttons
    Sizable,
};

class Form : public Container {
  public:
    // `owner` is the window this one belongs to (for windows kept out of the task bar).
    explicit Form(QWidget* owner = nullptr);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QWidget* ChildArea() override;
    QWidget* window() const;

    // --- geometry in twips: the frame's position, the inner size -------------------------------
    float Left() const { return geometry_[kLeft]; }
    float Top() const { return geometry_[kTop]; }
    float Width() const { return geometry_[kWidth]; }
    float Height() const { return geometry_[kHeight]; }
    void SetLeft(float twips);
    void SetTop(float twips);
    void SetWidth(float twips) { geometry_.Set(kWidth, twips); }
    void SetHeight(float twips) { geometry_.Set(kHeight, twips); }
    void Move(float left, float top, float width, float height);
    // The inner area, which is what Width and Height hold.
    float ScaleWidth() const { return Width(); }
    float ScaleHeight() const { return Height(); }
    // The outer size: the inner size and the frame that the window system reports now.
    float OuterWidth() const;
    float OuterHeight() const;
    // Runs `place` once, the next time the window system reports a different frame, so that a
    // position worked out from the outer size (centring) follows the frame that a window manager
    // adds once the window is mapped; `place` may ask again. Setting Left or Top first cancels it.
    void FollowFrame(std::function<void()> place);
    // The size of the screen the window is on, in twips.
    QSizeF ScreenSize() const;

    // --- appearance ----------------------------------------------------------------------------
    QString Caption() const;
    void SetCaption(const QString& caption);
    // Set before the window is first shown.
    void SetBorder(BorderStyle style, bool minButton, bool maxButton, bool showInTaskbar);
    void SetIcon(const QIcon& icon);
    // The point size of the window's font, which its controls take unless they have their own.
    float FontSize() const;

    // Enter presses the default button (or the button that has the focus); Esc the cancel button.
    void SetDefaultButton(CommandButton* button);
    void SetCancelButton(CommandButton* button);

    // --- showing -------------------------------------------------------------------------------
    void Show();
    // Shows the window application-modal and returns when it has been unloaded.
    void ShowModal();
    // Hides the window and ends a modal showing; Unloaded runs once. Closing the window through
    // its title bar unloads it too.
    void Unload();
    bool IsLoaded() const { return loaded_; }
    // Repaints the whole window at once.
    void Refresh();

    // The window's own key handler: keys that no control took, and keys handed on by controls.
    std::function<void(std::int16_t& KeyAscii)> KeyPress;
    // Runs when the window is unloaded, by Unload() or by closing it.
    std::function<void()> Unloaded;

  private:
    class Window;
    friend class Window;
    void ApplyGeometry();
    void FrameChanged();
    void HandleKey(std::int16_t& KeyAscii);

    TwipsGeometry geometry_{[this] { ApplyGeometry(); }};
    bool loaded_ = true;
    BorderStyle border_ = BorderStyle::Sizable;
    CommandButton* defaultButton_ = nullptr;
    CommandButton* cancelButton_ = nullptr;
    Window* window_;  // owned: deleted with the Form
    std::function<void()> endModal_;
    std::function<void()> followFrame_;
};

}  // namespace forms
