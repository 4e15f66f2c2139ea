// SPDX-License-Identifier: MIT
#pragma once
// frmAbout, the About box: the program's name and version, a few notices, and the program's icon
// bouncing inside the window on a 100 ms timer; double-clicking the icon shows how to send
// feedback. OK, Enter and Esc close it. It is made afresh for each showing, so the icon always
// starts from its laid-out design position, moving down and right.
#include <QPixmap>
#include <QWidget>
#include <cstdint>

#include "platform/errors.h"
#include "ui/about_bounce.h"
#include "ui/forms/command_button.h"
#include "ui/forms/form.h"
#include "ui/forms/image.h"
#include "ui/forms/label.h"
#include "ui/forms/line.h"
#include "ui/forms/timer.h"
#include "ui/message_boxes.h"
#include "ui/scale_layout.h"

namespace ui {

class frmAbout {
  public:
    static constexpr float kDesignFontSize = 9.75f;

    frmAbout(platform::PendingError& error, MessageBoxes& boxes, const QPixmap& icon,
             QWidget* owner);
    frmAbout(const frmAbout&) = delete;
    frmAbout& operator=(const frmAbout&) = delete;

    // The load handler: the two notice labels moved left, the captions, the direction flags, the
    // layout and the error report. Run once, before the window is shown.
    void Form_Load();
    // Shows the loaded box modally with the focus on OK; returns when it has been unloaded.
    void ShowModal();

    // --- the window and its controls; later ones are drawn over earlier ones ------------------
    forms::Form Me;
    forms::Image Image1{Me};  // the program's icon, which bounces
    // The rule between the notices and the feedback lines: grey, with a white highlight below.
    forms::Line Line1{Me};
    forms::Line Line2{Me};
    // The program's name, its version, two notices and two lines on feedback.
    forms::Label Label1[6]{forms::Label(Me), forms::Label(Me), forms::Label(Me),
                           forms::Label(Me), forms::Label(Me), forms::Label(Me)};
    forms::CommandButton Command1{Me};  // OK
    forms::Timer Timer1;                // the bounce, every kBounceIntervalMs

    void Timer1_Timer();
    void Image1_DblClick();
    void Command1_Click();
    void Command1_KeyPress(std::int16_t& KeyAscii);
    void Form_KeyPress(std::int16_t& KeyAscii);

    // The animation's direction flags: 0 down / right, 1 up / left.
    int VerticalFlag() const { return verticalFlag_; }
    int HorizontalFlag() const { return horizontalFlag_; }

  private:
    ScaleTable LayoutTable();

    platform::PendingError& error_;
    MessageBoxes& boxes_;
    int verticalFlag_ = 0;
    int horizontalFlag_ = 0;
};

}  // namespace ui
