// SPDX-License-Identifier: MIT
// Files dropped on the main window: the URL list read to the host's bytes, the frame that takes
// the drop choosing the batch, and the string that reaches the batch driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_drives.h"
#include "ui/dropped_files.h"
#include "ui/frm_wp.h"
#include "window_fakes.h"

namespace {

using namespace std::string_literals;

TEST(DroppedFiles, FileUrlsBecomeHostPathsByteForByte) {
    using Paths = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        const char* uriList;
        Paths expected;
    };
    const Case cases[] = {
        {"two files, CR LF and a comment",
         "# from a file manager\r\nfile:///tmp/a.txt\r\n"
         "file:///tmp/b%20c.txt\r\n",
         Paths{{"/tmp/a.txt", "/tmp/b c.txt"}}},
        {"Shift_JIS bytes stay bytes", "file:///w/%83%5C%83t%83g.txt\n",
         Paths{{"/w/\x83\x5c\x83t\x83g.txt"}}},
        {"UTF-8 stays UTF-8", "file:///w/%E6%AD%8C.txt", Paths{{"/w/\xe6\xad\x8c.txt"}}},
        {"localhost and the short form", "FILE://localhost/a\nfile:/b", Paths{{"/a", "/b"}}},
        {"a percent sign without two hex digits", "file:///a%zz%4", Paths{{"/a%zz%4"}}},
        {"a percent escape at the very end", "file:///a%41\nfile:///b%2e", Paths{{"/aA", "/b."}}},
        {"another host", "file://server/a.txt", std::nullopt},
        {"a host that begins with localhost", "file://localhostx/a.txt", std::nullopt},
        {"another scheme among files", "file:///a\nhttp://example.org/b", std::nullopt},
        {"a byte 0", "file:///a%00b", std::nullopt},
        {"nothing", "\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::HostPathsOfUriList(QByteArray(c.uriList)), c.expected);
    }
}

// A main window over temporary drives whose batch driver records what it was given.
struct DropWindow {
    testing_support::TempDrives drives;
    core::RunState state;
    platform::PendingError error;
    ui_testing::ScriptedPicker picker;
    ui_testing::ScriptedBoxes boxes;
    struct Batch {
        std::int16_t mode;
        std::u16string fileName;
    };
    std::vector<Batch> batches;
    std::function<void()> duringBatch;
    std::unique_ptr<ui::frmWP> window;

    DropWindow() {
        window = std::make_unique<ui::frmWP>(
            ui::frmWP::Setup{state, drives.Fs(), error, picker, boxes,
                             [this](core::BatchContext& ctx, std::u16string& name) {
                                 batches.push_back({ctx.State.Mode, name});
                                 if (duringBatch) std::exchange(duringBatch, nullptr)();
                             },
                             [] {}});
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->Me.window()));
    }

    std::string HostC(const std::string& relative) const {
        return (drives.DriveDir('c') / relative).string();
    }

    // Drags a list of URLs over `target` (a point in it) and drops it there, as the window system
    // delivers a drop: to the window, which finds the widget. True when the drop was taken.
    bool Drop(QWidget* target, const QByteArray& uriList,
              Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
        QWidget* top = window->Me.window();
        const QPoint at = target->mapTo(top, target->rect().center());
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &enter);
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &drop);
        // The batch starts from the event loop, once the drop has ended.
        QTest::qWait(20);
        return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
    }

    QByteArray Url(const std::string& relative) const {
        return QByteArray("file://") + HostC(relative).c_str() + "\r\n";
    }
};

TEST(FrameDrops, AFrameOrWhatItHoldsRunsItsBatchElsewhereNothingHappens) {
    struct Case {
        const char* name;
        std::function<QWidget*(ui::frmWP&)> target;
        std::int16_t mode;  // 0: no batch
    };
    const Case cases[] = {
        {"Frame1(0)", [](ui::frmWP& w) { return w.Frame1[0].widget(); }, 1},
        {"Command2 in Frame1(1)", [](ui::frmWP& w) { return w.Command2.widget(); }, 2},
        {"Label1(2) in Frame1(2)", [](ui::frmWP& w) { return w.Label1[2].widget(); }, 3},
        {"Command3", [](ui::frmWP& w) { return w.Command3.widget(); }, 3},
        {"the check box", [](ui::frmWP& w) { return w.Check1.widget(); }, 0},
        {"the exit button", [](ui::frmWP& w) { return w.Command4.widget(); }, 0},
        {"the About button", [](ui::frmWP& w) { return w.Command5.widget(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow d;
        d.drives.Write(u"c:\\a.txt", "x");
        const QByteArray url = QByteArray("file://") + d.HostC("a.txt").c_str() + "\r\n";
        const bool taken = d.Drop(c.target(*d.window), url);
        if (c.mode == 0) {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(d.batches.empty());
            EXPECT_TRUE(d.boxes.shown.empty());
            continue;
        }
        EXPECT_TRUE(taken);
        ASSERT_EQ(d.batches.size(), 1u);
        EXPECT_EQ(d.batches[0].mode, c.mode);
        EXPECT_EQ(d.batches[0].fileName, u"c:\\a.txt");
        EXPECT_EQ(d.state.Mode, c.mode);
        // The run button's result message follows, as after the dialog.
        ASSERT_EQ(d.boxes.shown.size(), 1u);
        EXPECT_EQ(d.boxes.shown[0].style, 48);
        EXPECT_TRUE(d.picker.requests.empty()) << "a drop opens no dialog";
    }
}

TEST(FrameDrops, TheDriverGetsTheDialogsStringWithoutItsLengthLimit) {
    DropWindow d;
    const std::string sjis = "\x83\x5c\x83t\x83g.txt";
    d.drives.Write(u"c:\\Work\\b.txt", "x");
    d.drives.MakeDir(u"c:\\Work\\Sub");
    std::ofstream(d.drives.DriveDir('c') / "Work" / sjis) << "x";
    d.drives.Write(u"c:\\Other\\o.txt", "x");
    // A Shift_JIS name, an empty folder (it stands for no file), a file of another folder.
    const QByteArray list = QByteArray("file://") + d.HostC("Work/b.txt").c_str() + "\r\nfile://" +
                            d.HostC("Work/").c_str() + "%83%5C%83t%83g.txt" + "\r\nfile://" +
                            d.HostC("Work/Sub").c_str() + "\r\nfile://" +
                            d.HostC("Other/o.txt").c_str() + "\r\n";
    ASSERT_TRUE(d.Drop(d.window->Command2.widget(), list));
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(d.batches[0].fileName,
              u"c:\\Work\0b.txt\0"s + platform::HostNameToText(sjis) + u"\0c:\\Other\\o.txt"s);

    // 200 files: far more than the dialog's 1280 characters.
    QByteArray many;
    for (int i = 0; i < 200; ++i) {
        many += QByteArray("file://") + d.HostC("Work/").c_str() + QByteArray::number(100000 + i) +
                ".txt\r\n";
    }
    ASSERT_TRUE(d.Drop(d.window->Frame1[1].widget(), many));
    ASSERT_EQ(d.batches.size(), 2u);
    EXPECT_GT(d.batches[1].fileName.size(), 1280u);
    EXPECT_EQ(std::count(d.batches[1].fileName.begin(), d.batches[1].fileName.end(), u'\0'), 200);
}

// A file manager deletes the originals of a move once the drop is taken: a drop offered only as a
// move is refused; offered as a link as well, it is taken as a link.
TEST(FrameDrops, ADropOfferedOnlyAsAMoveIsRefused) {
    DropWindow d;
    d.drives.Write(u"c:\\a.txt", "x");
    EXPECT_FALSE(d.Drop(d.window->Command2.widget(), d.Url("a.txt"), Qt::MoveAction));
    EXPECT_TRUE(d.batches.empty());
    EXPECT_TRUE(
        d.Drop(d.window->Command2.widget(), d.Url("a.txt"), Qt::MoveAction | Qt::LinkAction));
    EXPECT_EQ(d.batches.size(), 1u);
}

// A folder stands for the files in it that the frame's first filter shows, in byte order of their
// names: no dot entry, no link, nothing of its subfolders.
TEST(FrameDrops, AFolderRunsTheFramesBatchOverItsFilesOfThatKind) {
    const std::string sjis = "\x83\x5c\x83t\x83g.HED";
    struct Case {
        const char* name;
        int frame;
        std::u16string fileName;  // empty: no batch
    };
    const Case cases[] = {
        {"newline conversion: *.txt;*.doc;*.hed", 1,
         u"c:\\Work\0B.TXT\0a.txt\0c.doc\0"s + platform::HostNameToText(sjis)},
        {"WRD fix: *.wrd, one file", 0, u"c:\\Work\\d.wrd"},
        {"header files: *.log, none", 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow d;
        for (const char16_t* name : {u"a.txt", u"B.TXT", u"c.doc", u"d.wrd", u".hidden.txt",
                                     u"Sub\\e.txt", u"Sub\\f.log"}) {
            d.drives.Write(u"c:\\Work\\"s + name, "x");
        }
        std::ofstream(d.drives.DriveDir('c') / "Work" / sjis) << "x";
        std::filesystem::create_symlink("a.txt", d.drives.DriveDir('c') / "Work" / "link.txt");
        std::filesystem::create_symlink("d.wrd", d.drives.DriveDir('c') / "Work" / "link.wrd");
        ASSERT_TRUE(d.Drop(d.window->Frame1[c.frame].widget(), d.Url("Work")));
        if (c.fileName.empty()) {
            EXPECT_TRUE(d.batches.empty());
            ASSERT_EQ(d.boxes.shown.size(), 1u);
            EXPECT_EQ(d.boxes.shown[0].text, u"ヘッダファイルが見つかりませんでした。");
            continue;
        }
        ASSERT_EQ(d.batches.size(), 1u);
        EXPECT_EQ(d.batches[0].mode, c.frame + 1);
        EXPECT_EQ(d.batches[0].fileName, c.fileName);
        EXPECT_TRUE(d.boxes.shown.size() == 1u && d.boxes.shown[0].style == 48);
    }
}

// While files are dragged over a frame, that frame is highlighted, and only while they would be
// taken.
TEST(FrameDrops, TheFrameUnderTheDragIsHighlighted) {
    DropWindow d;
    d.drives.Write(u"c:\\a.txt", "x");
    QMimeData files, web;
    files.setData(QStringLiteral("text/uri-list"), d.Url("a.txt"));
    web.setData(QStringLiteral("text/uri-list"), "http://example.org/a.txt\r\n");
    QWidget* top = d.window->Me.window();
    const auto drag = [&](QWidget* over, QMimeData& data) {
        const QPoint at = over->mapTo(top, over->rect().center());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &move);
    };
    const auto highlighted = [&] {
        int n = -1;
        for (int i = 0; i < 3; ++i) {
            if (d.window->Frame1[i].widget()->autoFillBackground()) n = n == -1 ? i : 9;
        }
        return n;
    };
    const auto enter = [&](QWidget* over, QMimeData& data) {
        QDragEnterEvent event(over->mapTo(top, QPoint(2, 2)), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &event);
    };
    const auto leave = [&] {
        QDragLeaveEvent event;
        QApplication::sendEvent(top->windowHandle(), &event);
    };
    enter(d.window->Command3.widget(), web);
    EXPECT_EQ(highlighted(), -1) << "what would not be taken highlights nothing";
    leave();
    enter(d.window->Command2.widget(), files);
    EXPECT_EQ(highlighted(), 1);
    drag(d.window->Label1[0].widget(), files);
    EXPECT_EQ(highlighted(), 0) << "the highlight follows the pointer";
    drag(d.window->Check1.widget(), files);
    EXPECT_EQ(highlighted(), -1) << "no frame under the pointer";
    drag(d.window->Frame1[2].widget(), files);
    EXPECT_EQ(highlighted(), 2);
    leave();
    EXPECT_EQ(highlighted(), -1) << "the drag left the window";
}

TEST(FrameDrops, NoDropIsTakenWhileABatchRuns) {
    DropWindow d;
    d.drives.Write(u"c:\\a.txt", "x");
    const QByteArray url = QByteArray("file://") + d.HostC("a.txt").c_str() + "\r\n";
    bool takenDuringBatch = true;
    d.duringBatch = [&] { takenDuringBatch = d.Drop(d.window->Command3.widget(), url); };
    ASSERT_TRUE(d.Drop(d.window->Command1.widget(), url));
    EXPECT_FALSE(takenDuringBatch);
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(d.batches[0].mode, 1);
}

TEST(FrameDrops, ADropOnNoDriveIsReportedAndRunsNoBatch) {
    DropWindow d;
    // The temporary drives hold no root: "/" lies on none of them.
    ASSERT_TRUE(d.Drop(d.window->Command1.widget(), "file:///etc/hostname\r\n"));
    EXPECT_TRUE(d.batches.empty());
    ASSERT_EQ(d.boxes.shown.size(), 1u);
    EXPECT_EQ(d.boxes.shown[0].style, 0);
    EXPECT_FALSE(d.error.IsPending());
}

}  // namespace
