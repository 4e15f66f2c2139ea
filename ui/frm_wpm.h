// SPDX-License-Identifier: MIT
#pragma once
// frmWPM, the progress window a batch shows while it runs: the file being worked on, the counts,
// and a percentage bar whose text reads blue on the white trough and white on the blue fill.
//
// The batch never returns to the event loop while the window is up, so changes are painted inside
// the calls: each control at once, except that repaints of one control closer together than a
// display frame are folded into one (a WRD file can rewrite a hundred thousand commands a second,
// and painting each count would take the batch's time many times over). Whatever a control
// last showed is on the screen before the batch goes on to the next file and before the window
// closes, so a person sees the same window; so is it before a box comes up over the window, and
// a file's last state (its bar at 100 %, its final count) is painted as it is set. The file line
// shows the names in it as characters and, when a path is too long for the window, cuts it in
// its middle so that the file's name stays in sight. The window is loaded afresh for each batch
// (its load handler scales and centres it from the design) and unloaded by deleting it.
#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/errors.h"
#include "ui/forms/folded_repaint.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/forms/picture_box.h"
#include "ui/message_boxes.h"

namespace ui {

class frmWPM {
  public:
    // Loads the window (its load handler runs here); `owner` is the main window.
    frmWPM(QWidget* owner, platform::PendingError& error, MessageBoxes& boxes);
    ~frmWPM();
    frmWPM(const frmWPM&) = delete;
    frmWPM& operator=(const frmWPM&) = delete;

    void ShowProgress(const std::u16string& caption);
    void SetFileLine(const std::u16string& text);
    void SetCountLine(const std::u16string& text);
    void ResetBar();
    void SetBar(std::int16_t percent);
    std::u16string BarText() const;
    // Paints every change that is still waiting: before a modal box or dialog comes up over the
    // window, which then shows what has happened up to it.
    void PaintWaiting();

    forms::Form Me;
    forms::Label Label1{Me};         // the file line
    forms::Label Label2{Me};         // the count line
    forms::PictureBox Picture3{Me};  // the bar's white trough
    // The percentage in blue on the trough. Made before Picture4, so that the fill lies above it.
    forms::Label Label3{Picture3};
    forms::PictureBox Picture4{forms::kInside, Picture3};  // the bar's blue fill
    forms::Label Label4{Picture4};  // the percentage in white, seen where the fill covers it

    void Form_Load();

  private:
    void CentrePercentInTrough();
    void SetPercentText(const QString& text);
    // `control` changed; paints it, or leaves it for a later paint, with any other change whose
    // frame has passed.
    void Changed(forms::FoldedRepaint& control);

    QElapsedTimer clock_;  // the time of the paints, in milliseconds
    forms::FoldedRepaint fileLine_{Label1};
    forms::FoldedRepaint countLine_{Label2};
    forms::FoldedRepaint bar_{Picture3};
    // The bar reached 100 % for this file: what follows up to the next file is its last state,
    // painted at once rather than a frame later.
    bool fileDone_ = false;
    int percent_ = 0;  // what the bar shows

    platform::PendingError& error_;
    MessageBoxes& boxes_;
};

}  // namespace ui
