// SPDX-License-Identifier: MIT
#include "ui/frm_about.h"

#include <QFont>

#include "core/run_state.h"
#include "ui/app_title.h"
#include "ui/dialog_hooks.h"
#include "ui/error_report.h"
#include "ui/forms/key_ascii.h"
#include "ui/forms/mouse_pointer.h"
#include "ui/forms/twips.h"
#include "ui/program_icon.h"

namespace ui {

namespace {
// The notice labels were drawn 120 twips right of where the box shows them.
constexpr float kNoticeShift = 120;
// The white highlight line sits one pixel below the grey one and reaches one pixel further on
// each side.
constexpr float kHighlightOffset = 15;

QFont TitleFont() {
    QFont font(QStringLiteral("ＭＳ 明朝"));
    // Systems without the design's Mincho get another one, then any serif face.
    font.setFamilies({QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
                      QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝"),
                      QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(15.75);
    return font;
}
}  // namespace

frmAbout::frmAbout(platform::PendingError& error, MessageBoxes& boxes, const QPixmap& icon,
                   QWidget* owner)
    : Me(owner), error_(error), boxes_(boxes) {
    Me.SetCaption(QStringLiteral("バージョン情報"));
    Me.SetBorder(forms::BorderStyle::FixedSingle, false, false, false);
    Me.Move(0, 0, 5550, 2190);

    Image1.Move(240, 120, 480, 480);
    Image1.SetPicture(icon);
    Image1.widget()->setObjectName(QStringLiteral("Image1"));
    Image1.widget()->setAccessibleName(kAppTitle + QStringLiteral(" のアイコン"));

    Line1.SetBorderColor(QColor(128, 128, 128));
    Line1.SetBorderWidth(2);
    Line1.SetEnds(240, 1320, 5280, 1320);
    Line2.SetBorderColor(QColor(255, 255, 255));
    Line2.SetBorderWidth(1);
    Line2.SetEnds(225, 1335, 5280, 1335);

    Label1[0].SetFont(TitleFont());
    Label1[0].Move(480, 120, 0, 0);
    Label1[1].Move(720, 480, 0, 0);
    Label1[2].Move(1800, 870, 0, 0);
    Label1[2].SetCaption(QStringLiteral("ﾃｷｽﾄﾌｧｲﾙの修正と分割を行うﾂｰﾙです。"));
    Label1[3].Move(1800, 1080, 0, 0);
    Label1[3].SetCaption(QStringLiteral("このｿﾌﾄｳｪｱはﾌﾘｰｿﾌﾄｳｪｱです。"));
    Label1[4].Move(240, 1425, 0, 0);
    Label1[4].SetCaption(QStringLiteral("ﾊﾞｸﾞﾚﾎﾟｰﾄ、ご感想などは電子ﾒｰﾙでお寄せください。"));
    Label1[5].Move(240, 1635, 0, 0);
    Label1[5].SetCaption(QStringLiteral("ｱｲｺﾝをﾀﾞﾌﾞﾙｸﾘｯｸすると、ご案内を表示します。"));
    for (forms::Label& label : Label1) {
        label.SetAutoSize(true);
        label.SetTransparent();
        // The labels are drawn over the icon; clicks go through them to it.
        label.label()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    Command1.Move(4080, 480, 1215, 375);
    Command1.SetCaption(QStringLiteral("OK(&Y)"));
    Command1.button()->setDefault(true);
    Command1.widget()->setObjectName(QStringLiteral("Command1"));
    Me.SetDefaultButton(&Command1);
    Me.SetCancelButton(&Command1);

    Timer1.SetInterval(kBounceIntervalMs);
    Timer1.SetEnabled(true);

    Me.KeyPress = [this](std::int16_t& k) { Form_KeyPress(k); };
    Command1.KeyPress = [this](std::int16_t& k) { Command1_KeyPress(k); };
    Command1.Click = [this] { Command1_Click(); };
    Image1.DblClick = [this] { Image1_DblClick(); };
    Timer1.TimerTick = [this] { Timer1_Timer(); };
    // The timer runs only while the box exists.
    Me.Unloaded = [this] { Timer1.SetEnabled(false); };
}

ScaleTable frmAbout::LayoutTable() {
    ScaleTable table;
    table.push_back(ScaleEntry::Extra(
        [this](const Scaler& s) { Label1[0].SetFontSize(s(Label1[0].FontSize())); }));
    for (forms::Label& label : Label1) table.push_back(ScaleEntry::ForLabel(label));
    table.push_back(
        ScaleEntry::ForControl(Command1, {Prop::Top, Prop::Left, Prop::Width, Prop::Height}));
    // The icon keeps its size; only its place follows the font.
    table.push_back(ScaleEntry::ForControl(Image1, {Prop::Top, Prop::Left}));
    table.push_back(ScaleEntry::ForLine(Line1));
    table.push_back({{
        [this](const Scaler&) { Line2.SetX1(Line1.X1() - kHighlightOffset); },
        [this](const Scaler&) { Line2.SetX2(Line1.X2() + kHighlightOffset); },
        [this](const Scaler&) { Line2.SetY1(Line1.Y1() + kHighlightOffset); },
        [this](const Scaler&) { Line2.SetY2(Line1.Y2() + kHighlightOffset); },
    }});
    table.push_back(ScaleEntry::ForWindow(Me, {Prop::Width, Prop::Height}));
    return table;
}

void frmAbout::Form_Load() {
    // These two moves come before the load's failures are collected.
    Label1[2].SetLeft(Label1[2].Left() - kNoticeShift);
    Label1[3].SetLeft(Label1[3].Left() - kNoticeShift);

    using platform::ContinueOnError;
    ContinueOnError(error_, [] { forms::SetMousePointer(forms::kPointerHourglass); });
    ContinueOnError(error_, [&] { Label1[0].SetCaption(QStringLiteral("Devezar for Windows")); });
    ContinueOnError(error_, [&] { Label1[1].SetCaption(QStringLiteral("Ver1.00 (32bit版)")); });
    verticalFlag_ = 0;
    horizontalFlag_ = 0;
    ScaleLayout(Me, kDesignFontSize, LayoutTable(), error_);
    ContinueOnError(error_, [&] { CenterOnScreen(Me); });
    ContinueOnError(error_, [] { forms::SetMousePointer(forms::kPointerDefault); });
    ReportPendingError(error_, boxes_, Me.window());
}

void frmAbout::ShowModal() {
    Command1.SetFocus();
    Me.ShowModal();
}

void frmAbout::Timer1_Timer() {
    using platform::ContinueOnError;
    ContinueOnError(error_, [&] { Image1.SetVisible(false); });
    ContinueOnError(error_, [&] {
        const BounceAxisState v =
            BounceAxis({Image1.Top(), verticalFlag_}, Image1.Height(), Me.ScaleHeight());
        verticalFlag_ = v.flag;
        Image1.SetTop(v.position);
    });
    ContinueOnError(error_, [&] {
        const BounceAxisState h =
            BounceAxis({Image1.Left(), horizontalFlag_}, Image1.Width(), Me.ScaleWidth());
        horizontalFlag_ = h.flag;
        Image1.SetLeft(h.position);
    });
    ContinueOnError(error_, [&] { Image1.SetVisible(true); });
    ContinueOnError(error_, [&] { Line1.Refresh(); });
    ContinueOnError(error_, [&] { Line2.Refresh(); });
    if (error_.IsPending()) {
        // Reported once: the animation stops and the box stays usable.
        Timer1.SetEnabled(false);
        ReportPendingError(error_, boxes_, Me.window());
    }
}

void frmAbout::Image1_DblClick() {
    boxes_.Show(Me.window(),
                u"バグレポート、ご感想、ご質問、今後のバージョンアップ時の希望、\n"
                u"お問い合わせ等は、電子メールでお願いします。",
                core::style::Information, u"Razeduz Tool");
}

void frmAbout::Command1_Click() {
    Me.Unload();
}

void frmAbout::Command1_KeyPress(std::int16_t& KeyAscii) {
    Form_KeyPress(KeyAscii);
}

void frmAbout::Form_KeyPress(std::int16_t& KeyAscii) {
    if (KeyAscii != kKeyAsciiEscape) return;
    KeyAscii = 0;
    Me.Unload();
}

void RunAboutBox(MessageBoxes& boxes, QWidget* parent) {
    // The box's load and its timer report their own failures, so nothing is left pending for the
    // main window: the box keeps its pending error to itself.
    platform::PendingError error;
    const int side = forms::ToPixels(480);
    frmAbout box(error, boxes, ProgramIcon().pixmap(side, side), parent);
    box.Form_Load();
    box.ShowModal();
}

}  // namespace ui
