// SPDX-License-Identifier: MIT
#include "ui/window_services.h"

#include <QApplication>
#include <QString>

#include "ui/dialog_hooks.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/frm_wpm.h"

namespace ui {

// The Japanese heading says how many errors occurred in this batch; each failure then follows
// after a blank line, in the order given.
std::u16string FailureList(const std::vector<std::u16string>& failures) {
    std::u16string list = u"このバッチで起きたエラー（" +
                          QString::number(failures.size()).toStdU16String() + u"件）:";
    for (const std::u16string& failure : failures) list += u"\n\n" + failure;
    return list;
}

// All six arguments are kept as references, so they must outlive this object. The progress window
// is not created here.
WindowServices::WindowServices(forms::Form& main, const forms::CheckBox& keepBackup,
                               core::RunState& state, platform::FileSystem& fs,
                               platform::PendingError& error, MessageBoxes& boxes)
    : main_(main), keepBackup_(keepBackup), state_(state), fs_(fs), error_(error), boxes_(boxes) {}

// Defined here because destroying the unique_ptr needs the complete frmWPM, which the header
// merely forward-declares.
WindowServices::~WindowServices() = default;

// Any progress call that comes through here, even BarText, creates the window if there is none;
// after CloseProgress the next such call starts with a new one.
frmWPM& WindowServices::LoadedProgress() {
    if (!progress_) progress_ = std::make_unique<frmWPM>(main_.window(), error_, boxes_);
    return *progress_;
}

// Tests the pointer instead of calling LoadedProgress, so a box shown outside a batch does not
// bring a progress window into being.
void WindowServices::PaintProgress() {
    if (progress_) progress_->PaintWaiting();
}

void WindowServices::ShowProgress(const std::u16string& caption) {
    LoadedProgress().ShowProgress(caption);
}

void WindowServices::CloseProgress() {
    // Destroys the window, so a pointer obtained earlier from Progress() is no longer valid.
    // Without a window this does nothing.
    progress_.reset();
}

void WindowServices::SetFileLine(const std::u16string& text) {
    LoadedProgress().SetFileLine(text);
}
void WindowServices::SetCountLine(const std::u16string& text) {
    LoadedProgress().SetCountLine(text);
}
void WindowServices::ResetBar() {
    LoadedProgress().ResetBar();
}
void WindowServices::SetBar(std::int16_t percent) {
    LoadedProgress().SetBar(percent);
}
std::u16string WindowServices::BarText() {
    return LoadedProgress().BarText();
}

std::int16_t WindowServices::AskYesNo(const std::u16string& text) {
    // Painting must come before Show, which holds up the caller until the question is answered.
    PaintProgress();
    return boxes_.Show(main_.window(), text, core::style::YesNoQuestion, std::nullopt);
}
void WindowServices::ShowMessage(const std::u16string& text, std::int16_t style,
                                 const std::optional<std::u16string>& title) {
    PaintProgress();
    boxes_.Show(main_.window(), text, style, title);
}
// The report's text is the pending error alone; when the batch had other failures too, the box
// offers all of them, each with its description, as its details.
void WindowServices::ShowReport(const std::u16string& text,
                                const std::vector<std::u16string>& failures) {
    // With a single failure the details would add nothing to the text, so a plain box is enough;
    // from two on, the details list every one.
    if (failures.size() < 2) {
        ShowMessage(text, core::style::Plain, std::nullopt);
        return;
    }
    PaintProgress();
    boxes_.ShowWithDetails(main_.window(), text, core::style::Plain, std::nullopt,
                           FailureList(failures));
}

void WindowServices::Beep() {
    QApplication::beep();
}
void WindowServices::SetBusy(bool on) {
    forms::SetMousePointer(on ? forms::kPointerHourglass : forms::kPointerDefault);
}
bool WindowServices::KeepBackup() {
    // The box is read at each call, so a change made by the user counts from the next call on. Any
    // value other than 0 means keep.
    return keepBackup_.Value() != 0;
}
void WindowServices::RefreshMain() {
    main_.Refresh();
}

void WindowServices::ChooseOutDir() {
    // The dialog opens over the main window and gets the shared run state and pending error, so
    // this call has no result of its own to return.
    PaintProgress();
    RunOutputDirectoryDialog(state_, fs_, error_, boxes_, main_.window());
}

}  // namespace ui
