// SPDX-License-Identifier: MIT
#include "ui/frm_wp.h"

#include <QCoreApplication>
#include <string>

#include "core/file_open.h"
#include "core/operations.h"
#include "ui/app_title.h"
#include "ui/dialog_hooks.h"
#include "ui/dropped_folders.h"
#include "ui/error_report.h"
#include "ui/file_filter.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/program_icon.h"
#include "ui/scale_layout.h"
#include "ui/selection_string.h"

namespace ui {

namespace {

constexpr float kMainFormFontSize = 9.0f;
// OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
// OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES
constexpr std::int32_t kDialogFlags = 2628108;
// The seven flags are distinct bits, so OR-ing them gives their sum, 2628108; the build stops if
// the number and the named bits ever disagree.
static_assert(kDialogFlags == (0x200 | 0x1000 | 0x4 | 0x8 | 0x800 | 0x80000 | 0x200000));
// 1280 in all, handed to the dialog as MaxFileSize.
constexpr std::int32_t kMaxFileName = 256 * 5;

const std::u16string kBackupNote = u"\nなお元のファイルは拡張子「BAK」に変更してあります。";

// to_string gives only ASCII digits and perhaps a minus sign, so each char widens to the same
// character in UTF-16.
std::u16string Decimal(std::int16_t n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

}  // namespace

// One row per run button: what it sets up in the dialog and how it words its result. The
// operation's title is the dialog's title, and with the access key the frame's caption.
struct frmWP::RunButton {
    // A reference into core::Operations(), not a copy: the operation must live as long as the row,
    // which is static in RowOf.
    const core::Operation& operation;
    char16_t accessKey;
    std::u16string defaultExt;
    // Pairs of description and pattern separated by pipes. The first pair also decides which files
    // of a dropped folder are taken.
    std::u16string filter;
    std::u16string noneMessage;
    std::u16string countMessage;
    bool backupNote;  // otherwise the note on numbered duplicates
};

namespace {

// Follows the count directly, so 3 files read "3個のファイルを変更しました。".
const std::u16string kChanged = u"個のファイルを変更しました。";

// Puts the access key in brackets after the title: key W adds "(&W)", where the ampersand marks
// the key.
QString FrameCaption(std::u16string_view title, char16_t accessKey) {
    std::u16string caption(title);
    caption += u"(&";
    caption += accessKey;
    caption += u')';
    return QString::fromStdU16String(caption);
}

}  // namespace

// Builds the unscaled design and wires the handlers; Load scales it afterwards. An empty runBatch
// or endProgram in the setup falls back to core::FileOpen or to leaving the event loop with code
// 0.
frmWP::frmWP(const Setup& setup)
    : CommonDialog1(setup.picker),
      state_(setup.state),
      fs_(setup.fs),
      error_(setup.error),
      boxes_(setup.boxes),
      runBatch_(setup.runBatch ? setup.runBatch : BatchRunner(core::FileOpen)),
      endProgram_(setup.endProgram ? setup.endProgram : [] { QCoreApplication::exit(0); }),
      services_(std::make_unique<WindowServices>(Me, Check1, setup.state, setup.fs, setup.error,
                                                 setup.boxes)) {
    // The design: positions in twips relative to each control's container.
    Me.SetBorder(forms::BorderStyle::FixedSingle, true, false, true);
    Me.SetIcon(ProgramIcon());
    Me.Move(0, 0, 7560, 3090);

    const QString descriptions[3] = {
        QStringLiteral("CMPLAY Ver3.30以前 etc で文字の位置が X,Y逆になってしまうのを修正します。"),
        QStringLiteral("メモ帳などで開いたときにすべて１行で表示されてしまう文章を修正します。"),
        QStringLiteral(
            "ﾀﾞｳﾝﾛｰﾄﾞ時に表示される補足説明を別のﾌｧｲﾙに書き込みます(NIFTY-Serveのみ)。")};
    // The labels start at 840, clear of the run button's right edge at 120 + 615 = 735; the widest
    // ends at 840 + 6420 = 7260, inside the frame's 7335.
    const float descriptionWidths[3] = {6330, 6300, 6420};
    // Tops 840 apart with frames 735 high leave gaps of 105; the last frame ends at 2535, again
    // 105 above the bottom row at 2640.
    const float frameTops[3] = {120, 960, 1800};
    forms::CommandButton* runButtons[3] = {&Command1, &Command2, &Command3};
    // One index ties together the frame, its description, its run button and its row in RowOf, so
    // all four must keep the same order.
    for (int i = 0; i < 3; ++i) {
        Frame1[i].SetCaption(FrameCaption(RowOf(i).operation.title, RowOf(i).accessKey));
        Frame1[i].Move(120, frameTops[i], 7335, 735);
        Label1[i].SetCaption(descriptions[i]);
        Label1[i].Move(840, 300, descriptionWidths[i], 195);
        runButtons[i]->SetCaption(QStringLiteral("実行"));
        // Three buttons read "実行": a screen reader says which operation each one runs.
        runButtons[i]->widget()->setAccessibleName(
            QString::fromStdU16String(std::u16string(RowOf(i).operation.title)) +
            QStringLiteral("を実行"));
        runButtons[i]->widget()->setAccessibleDescription(descriptions[i]);
        runButtons[i]->Move(120, 240, 615, 375);
    }
    Command4.SetCaption(QStringLiteral("終了(&N)"));
    Command4.Move(4080, 2640, 1575, 375);
    Command5.SetCaption(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    Command5.Move(5760, 2640, 1575, 375);
    Check1.SetCaption(QStringLiteral("バックファイルを残す。(&B)"));
    Check1.Move(240, 2640, 2655, 375);
    // Backups are on until the user clears the box.
    Check1.SetValue(1);

    // Tab order as designed; frames and labels take no focus, so the run buttons follow each other.
    QWidget::setTabOrder(Command1.widget(), Command2.widget());
    // Each call places its second widget right after its first, so the pairs have to be chained
    // from front to back.
    QWidget::setTabOrder(Command2.widget(), Command3.widget());
    QWidget::setTabOrder(Command3.widget(), Command4.widget());
    QWidget::setTabOrder(Command4.widget(), Command5.widget());
    QWidget::setTabOrder(Command5.widget(), Check1.widget());

    // The handlers capture this, so the object must stay at one address while they are set.
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Me.Unloaded = [this] { Form_Unload(); };
    // A frame's place in this list is the number handed to Frame1_DropFiles and from there to
    // RowOf. Drops are refused while a batch runs.
    drops_ = std::make_unique<FrameDrops>(
        std::vector<QWidget*>{Frame1[0].widget(), Frame1[1].widget(), Frame1[2].widget()},
        [this] { return !running_; },
        [this](int frame, const std::vector<std::string>& paths) {
            Frame1_DropFiles(frame, paths);
        });
}

frmWP::~frmWP() {
    // Destroying the window must not count as the user closing it.
    Me.Unloaded = nullptr;
}

// The flag is set before Form_Load, so a second call, even one made while the load is still
// reporting an error, does not repeat the layout.
void frmWP::Load() {
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
}

void frmWP::Show() {
    Load();
    Me.Show();
    Command1.SetFocus();
}

// Each step runs on its own under continue-on-error, so a failure does not keep the later ones
// from running; what is pending is reported once, at the end.
void frmWP::Form_Load() {
    auto step = [this](const std::function<void()>& f) { platform::ContinueOnError(error_, f); };
    step([] { forms::SetMousePointer(forms::kPointerHourglass); });
    step([this] { Me.SetCaption(kAppTitle); });
    // Cancelling then arrives as an error, which Run recognises by its number.
    CommonDialog1.CancelError = true;
    CommonDialog1.MaxFileSize = kMaxFileName;
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.Flags = kDialogFlags;

    using P = Prop;
    ScaleTable table;
    for (int i = 0; i < 3; ++i) {
        table.push_back(ScaleEntry::ForControl(Frame1[i], {P::Top, P::Left, P::Width, P::Height}));
        table.push_back(ScaleEntry::ForLabel(Label1[i]));
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Command1, &Command2, &Command3, &Command4, &Command5, &Check1}) {
        table.push_back(ScaleEntry::ForControl(*c, {P::Top, P::Left, P::Width, P::Height}));
    }
    table.push_back(ScaleEntry::ForWindow(Me, {P::Height, P::Width}));
    ScaleLayout(Me, kMainFormFontSize, table, error_);
    // Centring follows the scaling because it depends on the window's final size.
    step([this] { CenterOnScreen(Me); });

    // Restored before the report, so that an error box does not appear under the hourglass.
    step([] { forms::SetMousePointer(forms::kPointerDefault); });
    ReportPendingError(error_, boxes_, Me.window());
}

// The frame must be 0 to 2; there is no check here. The rows are built on the first call and live
// until the program ends, so callers may keep the reference through a whole batch.
const frmWP::RunButton& frmWP::RowOf(int frame) {
    const std::span<const core::Operation> operations = core::Operations();
    static const RunButton rows[3] = {
        {operations[0], u'W', u"wrd", u"WRDﾌｧｲﾙ (*.WRD)|*.wrd|すべてのﾌｧｲﾙ (*.*)|*.*",
         u"変更が必要なファイルはありませんでした。", kChanged, true},
        {operations[1], u'E', u"",
         u"ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)|*.txt;*.doc;*.hed|ﾃｷｽﾄﾌｧｲﾙ (*.TXT)|*.txt|"
         u"ﾄﾞｷｭﾒﾝﾄﾌｧｲﾙ (*.DOC)|*.doc|ﾍｯﾀﾞﾌｧｲﾙ (*.HED)|*.hed|すべてのﾌｧｲﾙ (*.*)|*.*",
         u"改行ｺｰﾄﾞの変更をしませんでした。", kChanged, true},
        {operations[2], u'H', u"log", u"ﾛｸﾞﾌｧｲﾙ (*.LOG)|*.log|すべてのﾌｧｲﾙ (*.*)|*.*",
         u"ヘッダファイルが見つかりませんでした。", u"個のヘッダファイルを作成しました。", false},
    };
    return rows[frame];
}

void frmWP::Command1_Click() {
    Run(RowOf(0));
}

void frmWP::Command2_Click() {
    Run(RowOf(1));
}

void frmWP::Command3_Click() {
    Run(RowOf(2));
}

// The three buttons share one dialog object, so every field that differs between operations is set
// again before it opens.
void frmWP::Run(const RunButton& button) {
    CommonDialog1.Filter = button.filter;
    CommonDialog1.DialogTitle = button.operation.title;
    CommonDialog1.FileName.clear();
    CommonDialog1.InitDir = state_.LastDir;
    CommonDialog1.DefaultExt = button.defaultExt;

    // An error left from earlier would be taken below for a failure of the dialog.
    error_.Clear();
    platform::ContinueOnError(error_, [&] { CommonDialog1.ShowOpen(Me.window()); });
    // Cancelling is not a failure: it is cleared without a message and no batch starts.
    if (error_.IsPending() && error_.Number() == platform::ErrorNumber::Cancel) {
        error_.Clear();
        return;
    }
    if (error_.IsPending()) {
        ReportPendingError(error_, boxes_, Me.window());
        return;
    }

    RunBatch(button, CommonDialog1.FileName);
}

void frmWP::Frame1_DropFiles(int frame, const std::vector<std::string>& hostPaths) {
    // The drop is handed over later from the event loop, so a batch may have begun since it was
    // accepted; running_ is therefore tested again.
    if (frame < 0 || frame > 2 || hostPaths.empty() || running_) return;
    // As the run button clears it before its dialog: what the batch reports is its own.
    error_.Clear();
    const RunButton& button = RowOf(frame);
    std::vector<std::string> files;
    std::u16string fileName;
    platform::ContinueOnError(error_, [&] {
        // A folder stands for its files that the frame's first filter shows in the dialog.
        const FileFilter first = FiltersFromPipes(button.filter).front();
        files = FilesOfDroppedPaths(
            hostPaths, [&first](const std::u16string& name) { return first.Matches(name); });
        if (!files.empty()) fileName = SelectionString(SelectionOfHostPaths(fs_, files));
    });
    // Tested before the empty list, since a failed listing also leaves files empty and would
    // otherwise be shown as a run that found nothing.
    if (error_.IsPending()) {
        ReportPendingError(error_, boxes_, Me.window());
        return;
    }
    if (files.empty()) {
        // Folders without a file of the kind: no batch, and the result says that nothing was done.
        state_.Mode = button.operation.mode;
        // Zero makes ResultMessage choose the row's "none" text instead of the count of an earlier
        // batch.
        state_.FileCount = 0;
        ShowResult(button);
        return;
    }
    RunBatch(button, std::move(fileName));
}

void frmWP::RunBatch(const RunButton& button, std::u16string fileName) {
    auto step = [this](const std::function<void()>& f) { platform::ContinueOnError(error_, f); };
    state_.Mode = button.operation.mode;
    core::BatchContext ctx{state_, *services_, fs_, error_};
    {
        // The destructor clears the flag however the block is left. The block closes before
        // ShowResult, so the flag covers the batch but not its message box.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(running_);
        // A failure is kept in error_ and the result is still shown.
        step([&] { runBatch_(ctx, fileName); });
    }
    ShowResult(button);
}

void frmWP::ShowResult(const RunButton& button) {
    platform::ContinueOnError(error_, [&] {
        boxes_.Show(Me.window(), ResultMessage(button), core::style::Exclamation, std::nullopt);
    });
}

// With a count of 2 and a backup row the text is "2個のファイルを変更しました。", followed by the BAK note if
// the box is ticked at this moment, after the batch. Rows without backupNote get the note on
// numbered duplicates whatever the box says.
std::u16string frmWP::ResultMessage(const RunButton& button) const {
    if (state_.FileCount == 0) return button.noneMessage;
    std::u16string text = Decimal(state_.FileCount) + button.countMessage;
    if (!button.backupNote) return text + u"\nなお重複ファイルは拡張子を数字に変更してあります。";
    if (KeepBackup()) text += kBackupNote;
    return text;
}

void frmWP::Command4_Click() {
    endProgram_();
}

void frmWP::Command5_Click() {
    RunAboutBox(boxes_, Me.window());
}

void frmWP::Form_Unload() {
    endProgram_();
}

bool frmWP::KeepBackup() const {
    return Check1.Value() != 0;
}

}  // namespace ui
