// SPDX-License-Identifier: MIT
// What a screen reader is told about the windows: every control with a role of its kind and a
// name, none exposed as a generic filler, and the progress bar with its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_drives.h"
#include "ui/frm_about.h"
#include "ui/frm_dir.h"
#include "ui/frm_wp.h"
#include "ui/frm_wpm.h"
#include "ui/program_icon.h"
#include "window_fakes.h"

namespace {

// A copy of what one accessible object said during the walk, so the checks and the dump need no
// live interface. The depth counts from 0 at the window.
struct Node {
    QAccessible::Role role;
    QString name;
    QString value;
    int depth;
};

// Visits parents before their children and appends to `out`. An invisible node is dropped with
// everything below it, so hidden controls need no name.
void Walk(QAccessibleInterface* node, int depth, std::vector<Node>& out) {
    if (node == nullptr || node->state().invisible) return;
    out.push_back(
        {node->role(), node->text(QAccessible::Name), node->text(QAccessible::Value), depth});
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), depth + 1, out);
}

// If the window has no accessible interface the walk adds nothing. The per-node checks then have
// nothing to look at, and the test fails on the expected entries instead.
std::vector<Node> TreeOf(QWidget* window) {
    std::vector<Node> nodes;
    Walk(QAccessible::queryAccessibleInterface(window), 0, nodes);
    return nodes;
}

// Gives a failure message the whole tree, one node to a line, with the role as its number and two
// spaces of indent per level: a node at depth 2 starts after four spaces.
std::string Dump(const std::vector<Node>& nodes) {
    std::string text;
    for (const Node& n : nodes) {
        text += std::string(static_cast<std::size_t>(n.depth) * 2, ' ') +
                std::to_string(static_cast<int>(n.role)) + " " + n.name.toStdString() + " [" +
                n.value.toStdString() + "]\n";
    }
    return text;
}

struct Expected {
    QAccessible::Role role;
    QString name;
    QString value;  // empty: not checked
};

// One single node must match role and name exactly, and the value too if one is given. The
// progress bar, for example, has to be found with "47%" and not merely by its name.
bool Holds(const std::vector<Node>& nodes, const Expected& e) {
    for (const Node& n : nodes) {
        if (n.role == e.role && n.name == e.name && (e.value.isEmpty() || n.value == e.value))
            return true;
    }
    return false;
}

// The four windows as a batch shows them, each with what a screen reader must find in it.
TEST(Accessibility, EveryControlHasANameAndARoleOfItsKind) {
    using R = QAccessible::Role;
    // What the windows are constructed from is declared ahead of them, so it is still there when
    // they are destroyed at the end of the test.
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ui_testing::ScriptedPicker picker;
    ui_testing::ScriptedBoxes boxes;
    ui::frmWP main{{state, drives.Fs(), error, picker, boxes, {}, [] {}}};
    main.Show();
    // The progress window must be up before the table below is built, since the table takes its
    // window pointer. The file line and the bar's 47 are set here because the table expects
    // exactly that text and "47%".
    main.Services().ShowProgress(u"WRDﾌｧｲﾙの修正");
    main.Services().SetFileLine(u"変更中のﾌｧｲﾙ: c:\\a.wrd");
    main.Services().SetBar(47);
    ui::frmDir dir(state, drives.Fs(), error, boxes, nullptr);
    dir.Form_Load();
    dir.Me.Show();
    ui::frmAbout about(error, boxes, ui::ProgramIcon().pixmap(32), nullptr);
    about.Form_Load();
    about.Me.Show();

    struct Case {
        const char* name;
        QWidget* window;
        std::vector<Expected> holds;
    };
    // All the windows are open at once, and the table holds plain pointers to them, so none may be
    // closed before the loop is done. Progress() is reached through a static_cast to the concrete
    // services type, which is not checked at run time.
    const Case cases[] = {
        {"the main window",
         main.Me.window(),
         {{R::Window, QStringLiteral("Devezar for Windows"), {}},
          {R::Grouping, QStringLiteral("改行ｺｰﾄﾞの変更(E)"), {}},
          {R::PushButton, QStringLiteral("WRDﾌｧｲﾙの修正を実行"), {}},
          {R::PushButton, QStringLiteral("改行ｺｰﾄﾞの変更を実行"), {}},
          {R::PushButton, QStringLiteral("ﾍｯﾀﾞﾌｧｲﾙ作成を実行"), {}},
          {R::CheckBox, QStringLiteral("バックファイルを残す。(B)"), {}}}},
        {"the progress window",
         static_cast<ui::WindowServices&>(main.Services()).Progress()->Me.window(),
         {{R::Dialog, QStringLiteral("WRDﾌｧｲﾙの修正"), {}},
          {R::StaticText, QStringLiteral("変更中のﾌｧｲﾙ: c:\\a.wrd"), {}},
          {R::ProgressBar, QStringLiteral("進行状況"), QStringLiteral("47%")}}},
        {"the output-directory dialog",
         dir.Me.window(),
         {{R::Dialog, QStringLiteral("出力先ﾃﾞｨﾚｸﾄﾘ"), {}},
          {R::List, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ"), {}},
          {R::ComboBox, QStringLiteral("c:"), {}}}},
        {"the About box",
         about.Me.window(),
         {{R::Dialog, QStringLiteral("バージョン情報"), {}},
          {R::Graphic, QStringLiteral("Devezar for Windows のアイコン"), {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Node> nodes = TreeOf(c.window);
        for (const Node& n : nodes) {
            // Client is the role Qt gives a plain widget that declares none of its own, so finding
            // it means some control or container was not described.
            EXPECT_NE(n.role, R::Client) << "a generic filler in\n" << Dump(nodes);
            // A rule between notices has nothing to say.
            if (n.role != R::Separator) {
                EXPECT_FALSE(n.name.isEmpty()) << "a control without a name in\n" << Dump(nodes);
            }
        }
        // These come on top of the general checks: a tree whose nodes all have names could still
        // lack a control, or give it another role.
        for (const Expected& e : c.holds) {
            EXPECT_TRUE(Holds(nodes, e)) << e.name.toStdString() << " missing from\n"
                                         << Dump(nodes);
        }
    }
    main.Services().CloseProgress();
}

}  // namespace
