// SPDX-License-Identifier: MIT
#pragma once
// frmWPM, the progress window a batch shows while it runs: the file being worked on, the counts,
// and a percentage bar whose text reads blue on the white trough and white on the blue fill.
//
// The batch never returns to the event loop while the window is up, so every change is painted
// at once, inside the call. The window is loaded afresh for each batch (its load handler scales
// and centres it from the design) and unloaded by deleting it.
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/errors.h"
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

    platform::PendingError& error_;
    MessageBoxes& boxes_;
};

}  // namespace ui
