// SPDX-License-Identifier: MIT
#include "ui/frm_dir.h"

#include "core/text_rules.h"
#include "ui/dialog_hooks.h"
#include "ui/error_report.h"
#include "ui/forms/key_ascii.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/host_name_display.h"

namespace ui {

namespace {
// The directory list is drawn 120 twips taller than its scaled design height.
constexpr float kDirListExtraHeight = 120;
}  // namespace

frmDir::frmDir(core::RunState& state, platform::FileSystem& fs, platform::PendingError& error,
               MessageBoxes& boxes, QWidget* owner)
    : Me(owner),
      Dir1(Me, fs),
      Drive1(Me, fs),
      state_(state),
      fs_(fs),
      error_(error),
      boxes_(boxes) {
    Me.SetCaption(QStringLiteral("出力先ﾃﾞｨﾚｸﾄﾘ"));
    Me.SetBorder(forms::BorderStyle::FixedSingle, false, false, false);
    Me.Move(0, 0, 3855, 3150);

    Label1[0].Move(240, 120, 900, 195);
    Label1[0].SetCaption(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ(&D):"));
    Label1[0].SetAccessTarget(Dir1);
    // The directory list is named as its label names it (the drive list's name is the drive it
    // shows, and its label is given by the label's relation to it, as combo boxes have it here).
    Dir1.widget()->setAccessibleName(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ"));
    Label1[1].Move(240, 360, 75, 195);
    Dir1.Move(240, 600, 2055, 1605);
    Label1[2].Move(240, 2400, 765, 195);
    Label1[2].SetCaption(QStringLiteral("ﾄﾞﾗｲﾌﾞ(&V):"));
    Label1[2].SetAccessTarget(Drive1);
    Drive1.Move(240, 2640, 2055, 315);
    Command1.Move(2400, 240, 1215, 375);
    Command1.SetCaption(QStringLiteral("OK(&Y)"));
    Command2.Move(2400, 720, 1215, 375);
    Command2.SetCaption(QStringLiteral("ｷｬﾝｾﾙ(&N)"));
    QWidget::setTabOrder(Dir1.widget(), Drive1.widget());
    QWidget::setTabOrder(Drive1.widget(), Command1.widget());
    QWidget::setTabOrder(Command1.widget(), Command2.widget());
    // Named as the controls are, so that a test driving the modal dialog can find them.
    Dir1.widget()->setObjectName(QStringLiteral("Dir1"));
    Drive1.widget()->setObjectName(QStringLiteral("Drive1"));
    Command1.widget()->setObjectName(QStringLiteral("Command1"));
    Command2.widget()->setObjectName(QStringLiteral("Command2"));

    // As the window is created the lists show the view's current drive and its current directory;
    // a failure here is reported with the load's other failures.
    platform::ContinueOnError(error_, [&] { OpenCurrentDirectory(); });

    Me.KeyPress = [this](std::int16_t& k) { Form_KeyPress(k); };
    Drive1.KeyPress = [this](std::int16_t& k) { Form_KeyPress(k); };
    Command1.KeyPress = [this](std::int16_t& k) { Form_KeyPress(k); };
    Command2.KeyPress = [this](std::int16_t& k) { Form_KeyPress(k); };
    Dir1.KeyPress = [this](std::int16_t& k) { Dir1_KeyPress(k); };
    Dir1.Change = [this] { Dir1_Change(); };
    Dir1.OpenFailed = [this](const platform::PlatformError& e) { ShowFailure(e); };
    Drive1.Change = [this] { Drive1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void frmDir::OpenCurrentDirectory() {
    const std::u16string current = fs_.CurrentDirectory(fs_.CurrentDrive());
    std::u16string path = current;
    // A POSIX host lets the current directory be removed under the program, which its original
    // platform never did; the list then opens on the nearest directory above it that still exists,
    // rather than on nothing at all, and the view follows.
    for (;;) {
        try {
            Dir1.SetPath(path);
            break;
        } catch (const platform::PlatformError&) {
            const std::size_t cut = path.find_last_of(u'\\');
            if (path.size() <= 3 || cut == std::u16string::npos) throw;
            path.resize(cut < 3 ? 3 : cut);
        }
    }
    if (Dir1.Path() != current) fs_.SetCurrentDirectory(Dir1.Path());
}

ScaleTable frmDir::LayoutTable() {
    return {
        ScaleEntry::ForLabel(Label1[0]),
        ScaleEntry::ForLabel(Label1[1]),
        ScaleEntry::ForLabel(Label1[2]),
        ScaleEntry::ForControl(
            Dir1, {Prop::Top, Prop::Left, Prop::Width, Prop::Height},
            [this](const Scaler&) { Dir1.SetHeight(Dir1.Height() + kDirListExtraHeight); }),
        // The drive list keeps the height its font gives it.
        ScaleEntry::ForControl(Drive1, {Prop::Top, Prop::Left, Prop::Width}),
        ScaleEntry::ForControl(Command1, {Prop::Top, Prop::Left, Prop::Width, Prop::Height}),
        ScaleEntry::ForControl(Command2, {Prop::Top, Prop::Left, Prop::Width, Prop::Height}),
        ScaleEntry::ForWindow(Me, {Prop::Height, Prop::Width}),
    };
}

void frmDir::Form_Load() {
    using platform::ContinueOnError;
    ContinueOnError(error_, [] { forms::SetMousePointer(forms::kPointerHourglass); });
    // Only the drive of the last selection is taken, never its directory: the list opens on
    // that drive's current directory.
    if (!state_.LastDir.empty()) {
        ContinueOnError(error_, [&] { Drive1.SetDrive(state_.LastDir); });
    }
    ContinueOnError(error_, [&] { Label1[1].SetCaption(DisplayPath(Dir1.Path())); });
    state_.DirChoice.clear();
    ScaleLayout(Me, kDesignFontSize, LayoutTable(), error_);
    // The path ends one margin (the labels' own, from the window's edge) before the buttons; a
    // longer one is cut in its middle, so that the open directory's name stays in sight.
    ContinueOnError(error_, [&] { Label1[1].SetMaxWidth(Command1.Left() - 2 * Label1[1].Left()); });
    ContinueOnError(error_, [&] { CenterOnScreen(Me); });
    ContinueOnError(error_, [] { forms::SetMousePointer(forms::kPointerDefault); });
    ReportPendingError(error_, boxes_, Me.window());
}

void frmDir::ShowModal() {
    Dir1.SetFocus();
    Me.ShowModal();
}

void frmDir::Command1_Click() {
    // An empty path (no directory could be opened at all) stays empty and so reads as a cancel.
    state_.DirChoice = core::AsciiLower(Dir1.Path());
    Me.Unload();
}

void frmDir::Command2_Click() {
    Me.Unload();
}

void frmDir::Form_KeyPress(std::int16_t& KeyAscii) {
    if (KeyAscii != kKeyAsciiEscape) return;
    KeyAscii = 0;
    Me.Unload();
}

void frmDir::Dir1_KeyPress(std::int16_t& KeyAscii) {
    Form_KeyPress(KeyAscii);
    if (KeyAscii != kKeyAsciiEnter) return;
    KeyAscii = 0;
    const std::u16string highlighted = Dir1.HighlightedPath();
    if (highlighted == Dir1.Path()) {
        Command1_Click();
        return;
    }
    try {
        Dir1.SetPath(highlighted);
    } catch (const platform::PlatformError& failure) {
        ShowFailure(failure);
    }
}

void frmDir::Dir1_Change() {
    Label1[1].SetCaption(DisplayPath(Dir1.Path()));
    try {
        fs_.SetCurrentDirectory(Dir1.Path());
    } catch (const platform::PlatformError& failure) {
        ShowFailure(failure);
    }
}

void frmDir::Drive1_Change() {
    using platform::ContinueOnError;
    const bool opened = ContinueOnError(error_, [&] { Dir1.SetPath(Drive1.Drive()); });
    if (!opened) {
        ReportPendingError(error_, boxes_, Me.window());
        // Showing the old drive again runs this handler once more, for that drive.
        ContinueOnError(error_, [&] { Drive1.SetDrive(Dir1.Path()); });
        return;
    }
    ContinueOnError(error_, [&] { fs_.SetCurrentDrive(Drive1.Drive()); });
}

void frmDir::ShowFailure(const platform::PlatformError& failure) {
    boxes_.Show(Me.window(), failure.description(), core::style::Plain, std::nullopt);
}

void RunOutputDirectoryDialog(core::RunState& state, platform::FileSystem& fs,
                              platform::PendingError& error, MessageBoxes& boxes, QWidget* parent) {
    frmDir dialog(state, fs, error, boxes, parent);
    dialog.Form_Load();
    dialog.ShowModal();
}

}  // namespace ui
