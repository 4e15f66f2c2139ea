// SPDX-License-Identifier: MIT
#include "ui/frm_wpm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "ui/error_report.h"
#include "ui/forms/accessible_roles.h"
#include "ui/host_name_display.h"
#include "ui/scale_layout.h"

namespace ui {

namespace {
constexpr float kProgressFormFontSize = 9.75f;
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
// How long ShowProgress waits at most for the window system to map the window.
constexpr int kExposeWaitMs = 1000;
}  // namespace

frmWPM::frmWPM(QWidget* owner, platform::PendingError& error, MessageBoxes& boxes)
    : Me(owner), error_(error), boxes_(boxes) {
    clock_.start();
    Me.SetBorder(forms::BorderStyle::FixedDialog, false, false, false);
    Me.Move(3600, 1440, 4095, 1095);

    Label1.Move(240, 120, 60, 195);
    Label1.SetCaption(QStringLiteral(":"));
    Label1.SetAutoSize(true);
    Label1.SetShownAs([](const QString& caption) { return DisplayText(caption.toStdU16String()); });
    Label2.Move(240, 360, 60, 195);
    Label2.SetCaption(QStringLiteral(":"));
    Label2.SetAutoSize(true);

    Picture3.Move(240, 600, 3615, 375);
    Picture3.SetBackColor(kWhite);
    // The trough, its fill and the percentage are one progress bar to a screen reader.
    forms::SetAccessibleProgressBar(Picture3.widget(), [this] { return percent_; });
    Picture3.widget()->setAccessibleName(QStringLiteral("進行状況"));
    Picture4.Move(0, 0, 15, 375);
    Picture4.SetBorder(false);
    Picture4.SetBackColor(kBlue);

    Label3.Move(1680, 90, 225, 195);
    Label3.SetCaption(QStringLiteral("0%"));
    Label3.SetAutoSize(true);
    Label3.SetForeColor(kBlue);
    Label3.SetTransparent();
    Label4.Move(1680, 90, 225, 195);
    Label4.SetCaption(QStringLiteral("0%"));
    Label4.SetAutoSize(true);
    Label4.SetForeColor(kWhite);
    Label4.SetTransparent();

    Form_Load();
}

frmWPM::~frmWPM() {
    PaintWaiting();
}

void frmWPM::Form_Load() {
    using P = Prop;
    ScaleLayout(Me, kProgressFormFontSize,
                {ScaleEntry::ForLabel(Label1), ScaleEntry::ForLabel(Label2),
                 ScaleEntry::ForLabel(Label3), ScaleEntry::ForLabel(Label4),
                 ScaleEntry::ForControl(Picture3, {P::Top, P::Left, P::Width, P::Height}),
                 ScaleEntry::ForControl(Picture4, {P::Top, P::Left, P::Width, P::Height}),
                 ScaleEntry::ForWindow(Me, {P::Height, P::Width})},
                error_);
    platform::ContinueOnError(error_, [this] { CentrePercentInTrough(); });
    // The file line ends where the bar does, one margin inside the window.
    platform::ContinueOnError(
        error_, [this] { Label1.SetMaxWidth(Picture3.Left() + Picture3.Width() - Label1.Left()); });
    platform::ContinueOnError(error_, [this] { CenterOnScreen(Me); });
    ReportPendingError(error_, boxes_, Me.window());
}

void frmWPM::CentrePercentInTrough() {
    // The font's line is taller than the 195 twips the design was drawn for; at the scaled Top the
    // text would sit on the trough's bottom border. Both labels keep one Top, so that the white
    // text on the fill lies exactly over the blue.
    const float top = (Picture3.ScaleHeight() - Label3.Height()) / 2;
    Label3.SetTop(top);
    Label4.SetTop(top);
}

void frmWPM::ShowProgress(const std::u16string& caption) {
    Me.Show();
    Me.SetCaption(QString::fromStdU16String(caption));
    // The batch paints synchronously from here on and handles no events, so the window must be
    // mapped and exposed now: a repaint of a window the system has not shown yet is lost. Input
    // stays out of this wait.
    QElapsedTimer waited;
    waited.start();
    QWindow* handle = Me.window()->windowHandle();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    } while (handle != nullptr && !handle->isExposed() && waited.elapsed() < kExposeWaitMs);
    Me.Refresh();
}

void frmWPM::Changed(forms::FoldedRepaint& control) {
    const qint64 now = clock_.elapsed();
    control.Changed(now);
    if (fileDone_) {
        // The file's last state: each change is painted as it comes, and only that control, so
        // that a count that changed since is painted once, as the final count.
        control.Flush(now);
        return;
    }
    fileLine_.PaintIfDue(now);
    countLine_.PaintIfDue(now);
    bar_.PaintIfDue(now);
}

void frmWPM::PaintWaiting() {
    const qint64 now = clock_.elapsed();
    fileLine_.Flush(now);
    countLine_.Flush(now);
    bar_.Flush(now);
}

void frmWPM::SetFileLine(const std::u16string& text) {
    // Each file begins with its name: what the last one left is shown first.
    PaintWaiting();
    fileDone_ = false;
    Label1.SetCaption(QString::fromStdU16String(text));
    Changed(fileLine_);
}

void frmWPM::SetCountLine(const std::u16string& text) {
    // The count line can change with every command of a WRD file: it is laid out when painted.
    Label2.SetCaptionAtRefresh(QString::fromStdU16String(text));
    Changed(countLine_);
}

void frmWPM::SetPercentText(const QString& text) {
    Label3.SetCaption(text);
    Label4.SetCaption(text);
}

void frmWPM::ResetBar() {
    fileDone_ = false;
    percent_ = 0;
    Picture4.SetWidth(15);
    SetPercentText(QStringLiteral("0%"));
    forms::AccessibleValueChanged(Picture3.widget());
    Changed(bar_);
}

void frmWPM::SetBar(std::int16_t percent) {
    const double fill = static_cast<double>(Picture3.ScaleWidth()) * percent / 100;
    Picture4.SetWidth(static_cast<float>(fill));
    SetPercentText(QString::number(percent) + u'%');
    if (percent >= 100) fileDone_ = true;
    percent_ = percent;
    forms::AccessibleValueChanged(Picture3.widget());
    Changed(bar_);
}

std::u16string frmWPM::BarText() const {
    return Label3.Caption().toStdU16String();
}

}  // namespace ui
