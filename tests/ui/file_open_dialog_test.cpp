// SPDX-License-Identifier: MIT
// The program's file-open dialog over the drive-letter view: what it lists (Shift_JIS names
// among them, dot files only when asked) through which filter, with sizes and times and in which
// order, what it hands back for the list's selection and for typed names and patterns, cancel,
// the limit on the string's length, the keyboard, places, history, completion, what it keeps
// between runs, and what a screen reader learns of its controls.
#include "ui/file_open_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/file_system.h"
#include "support/temp_drives.h"
#include "ui/common_dialog.h"
#include "ui/folder_model.h"
#include "ui/selection_string.h"
#include "ui/view_paths.h"
#include "window_fakes.h"

namespace {

using namespace std::string_literals;
using ui_testing::ScriptedBoxes;

// ソフト.txt and the folder 資料 as an archive of the period unpacks them: Shift_JIS bytes. The
// second byte of ソ is a backslash.
const std::string kSjisFile = "\x83\x5c\x83\x74\x83\x67.txt";
// The first byte, 0x8e, cannot begin a UTF-8 character, so this name only survives if its bytes
// are carried through unchanged.
const std::string kSjisFolder = "\x8e\x91\x97\xbf";

// c:\Work holds folders and files of every kind the list must tell apart, dot files among them.
// Each test starts with nothing kept from an earlier dialog.
struct Folder {
    // The dialogs are given the drives and the boxes, so a Folder has to be declared before the
    // dialogs made from it and outlive them.
    testing_support::TempDrives drives;
    ScriptedBoxes boxes;

    Folder() {
        // Removing the group takes all keys below it, the kept folder and the kept size alike.
        // Otherwise a dialog opened without a directory would start where an earlier test ended.
        QSettings().remove(QStringLiteral("FileOpenDialog"));
        for (const char16_t* file :
             {u"c:\\Work\\b.TXT", u"c:\\Work\\c.doc", u"c:\\Work\\d.bin", u"c:\\Work\\歌詞.txt",
              u"c:\\Work\\Sub\\deep.txt", u"c:\\top.txt", u"c:\\Work\\.profile.txt",
              u"c:\\Work\\.cache\\x.txt"}) {
            drives.Write(file, "x");
        }
        // These two are created through the host path, because their names are given as raw bytes.
        // On POSIX systems a path built from a std::string keeps those bytes as they are.
        std::ofstream(drives.Host(u"c:\\Work") / kSjisFile) << "x";
        std::filesystem::create_directory(drives.Host(u"c:\\Work") / kSjisFolder);
    }

    // The directory is written c:\work while the folder on the host is Work, so tests that expect
    // c:\Work also check that the host's letters are taken over.
    ui::FilePickRequest Request(const std::u16string& directory = u"c:\\work") const {
        ui::FilePickRequest r;
        r.title = u"改行ｺｰﾄﾞの変更";
        r.filters = ui::FiltersFromPipes(
            u"ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)|*.txt;*.doc;*.hed|すべてのﾌｧｲﾙ (*.*)|*.*");
        r.directory = directory;
        r.defaultExt = u"doc";
        r.multiSelect = true;
        return r;
    }

    // The dialog over the drives, opened on `directory`, not yet shown.
    ui::FileOpenDialog Dialog(const std::u16string& directory = u"c:\\work") {
        // The dialog is returned as a prvalue and so is built directly in the caller's variable. A
        // QDialog can be neither copied nor moved, so a named local could not be returned here.
        return ui::FileOpenDialog(drives.Fs(), boxes, Request(directory), nullptr);
    }
};

// Shows the dialog and waits until it is on the screen.
[[nodiscard]] bool Shown(QDialog& dialog) {
    // show() returns at once, unlike exec(), so the test keeps control and can drive the dialog
    // itself. The result must be checked, since positions in the list mean little before the
    // window is laid out.
    dialog.show();
    return QTest::qWaitForWindowExposed(&dialog);
}

// Shows the dialog and waits until it is the active window, so that keys reach it.
[[nodiscard]] bool ShownActive(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// Gives a host name's bytes the form they have inside the view's paths. Expected results use this
// form for Shift_JIS names, and FileSystem::ToHost turns it back into the same bytes.
std::u16string View(const std::string& hostName) {
    return platform::HostNameToText(hostName);
}

template <typename W>
W* Child(QDialog& dialog, const char* name) {
    // The lookup goes by object name and type through all levels of children. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value, so a wrong name is reported
    // and a null pointer is returned.
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The texts of one column of the list, top to bottom.
QStringList ListedTexts(QDialog& dialog, int column = ui::FolderModel::kName) {
    QStringList texts;
    const QAbstractItemModel* model = Child<QTreeView>(dialog, "files")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->index(row, column).data().toString();
    }
    return texts;
}

// The text must match the whole shown name. A missing one records a failure and gives -1.
int RowOf(QDialog& dialog, const QString& text) {
    const int row = ListedTexts(dialog).indexOf(text);
    if (row < 0) ADD_FAILURE() << "not listed: " << text.toStdString();
    return row;
}

// Column 0 holds the name. Look the index up again after sorting or changing folders, because the
// rows move.
QModelIndex IndexOf(QDialog& dialog, const QString& text) {
    return Child<QTreeView>(dialog, "files")->model()->index(RowOf(dialog, text), 0);
}

// Selects the row that shows `text` as a click would, or adds it to the selection as Ctrl+click.
void Highlight(QDialog& dialog, const QString& text, bool add = false) {
    auto* list = Child<QTreeView>(dialog, "files");
    // This moves the current row as well as the selection. ClearAndSelect drops what was selected
    // before and Select keeps it, while Rows covers all the columns of the row.
    list->selectionModel()->setCurrentIndex(
        IndexOf(dialog, text),
        (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
            QItemSelectionModel::Rows);
}

// Types `text` key by key, as an input method hands over Japanese characters.
void TypeKeys(QWidget* widget, const QString& text) {
    // QTest::keyClicks converts each character to Latin-1 and so cannot type Japanese. The
    // character is sent here as the event's text under an unknown key. These count as edits by the
    // user, which is what makes a completer offer names; setText does not.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Sets the text in one go, so no completer popup opens, and works on a dialog that was never
// shown.
void TypeAndOpen(ui::FileOpenDialog& dialog, const std::u16string& text) {
    Child<QLineEdit>(dialog, "fileName")->setText(QString::fromStdU16String(text));
    dialog.OpenPressed();
}

TEST(FileOpenDialogList, ShowsFoldersThenFilteredFilesWithShiftJisNamesDecoded) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("改行ｺｰﾄﾞの変更"));
    // Opened on the folder asked for, with the host's letters.
    EXPECT_EQ(dialog.Folder(), u"c:\\Work");
    // The first filter, matched whatever the letter case: d.bin is left out.
    EXPECT_EQ(ListedTexts(dialog),
              (QStringList{QStringLiteral("Sub"), QStringLiteral("資料"), QStringLiteral("b.TXT"),
                           QStringLiteral("c.doc"), QStringLiteral("ソフト.txt"),
                           QStringLiteral("歌詞.txt")}));
    // Index 1 is the second pair of the filter string, *.*, which lets d.bin in without the folder
    // being opened again.
    Child<QComboBox>(dialog, "fileType")->setCurrentIndex(1);
    EXPECT_TRUE(ListedTexts(dialog).contains(QStringLiteral("d.bin")));
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(FileOpenDialogList, HandsBackTheHostBytesOfAShiftJisNameSoTheFileOpens) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    Highlight(dialog, QStringLiteral("ソフト.txt"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "fileName")->text(), QStringLiteral("ソフト.txt"));
    dialog.OpenPressed();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The second byte of the name is a backslash, so treating the bytes as a path would split it.
    // The checks below prove the way back: the string names a plain file, and its host form is
    // byte for byte the name that was created.
    const std::u16string chosen = ui::SelectionString(dialog.Selection());
    EXPECT_EQ(chosen, u"c:\\Work\\" + View(kSjisFile));
    EXPECT_TRUE(f.drives.Fs().IsPlainFile(chosen));
    EXPECT_EQ(f.drives.Fs().ToHost(chosen), (f.drives.Host(u"c:\\Work") / kSjisFile).string());
}

TEST(FileOpenDialogList, SeveralSelectedFilesComeBackInListOrder) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    // The files are selected in the reverse of their list order, so the expected order can only
    // come from the list and not from the clicks.
    for (const QString& name : {QStringLiteral("ソフト.txt"), QStringLiteral("b.TXT")}) {
        Highlight(dialog, name, true);
    }
    EXPECT_EQ(Child<QLineEdit>(dialog, "fileName")->text(),
              QStringLiteral("\"b.TXT\" \"ソフト.txt\""));
    dialog.OpenPressed();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Several files of one folder give the folder once and then the bare names, each after a NUL.
    // The s suffix keeps the literal's full length; without it the string would end at the first
    // NUL.
    EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\0b.TXT\0"s + View(kSjisFile));
}

TEST(FileOpenDialogList, OpensFoldersAndTheDriveSelectorWithoutMovingTheCurrentDirectory) {
    Folder f;
    platform::FileSystem& fs = f.drives.Fs();
    // Taken before the dialog is made, so that opening it, walking through folders and a refused
    // drive are all covered by the comparison at the end.
    const std::u16string currentBefore = fs.CurrentDirectory(u"c:");
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(Shown(dialog));
    auto* list = Child<QTreeView>(dialog, "files");

    // A Shift_JIS folder opens under its own bytes.
    const QPoint folderAt = list->visualRect(IndexOf(dialog, QStringLiteral("資料"))).center();
    // The point was worked out beforehand, since the double click opens the folder and its row is
    // no longer in the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, folderAt);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, folderAt);
    EXPECT_EQ(dialog.Folder(), u"c:\\Work\\" + View(kSjisFolder));
    // The selector shows the drives and the way down to the folder, the last one chosen.
    auto* lookIn = Child<QComboBox>(dialog, "lookIn");
    EXPECT_EQ(lookIn->currentText().trimmed(), QStringLiteral("資料"));
    EXPECT_EQ(lookIn->itemText(0), QStringLiteral("c:\\"));
    EXPECT_EQ(lookIn->itemText(1).trimmed(), QStringLiteral("Work"));
    EXPECT_TRUE(lookIn->findText(QStringLiteral("d:\\")) >= 0);

    // Backspace in the list goes up; the selector goes to any folder on the way.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(dialog.Folder(), u"c:\\Work");
    // QComboBox emits activated only when a user picks an entry. Setting the index from code does
    // not, so the test emits the signal itself.
    lookIn->setCurrentIndex(0);
    emit lookIn->activated(0);
    EXPECT_EQ(dialog.Folder(), u"c:\\");
    EXPECT_TRUE(ListedTexts(dialog).contains(QStringLiteral("top.txt")));
    // A drive that is not ready is refused with its reason; the dialog stays where it was.
    EXPECT_FALSE(dialog.OpenFolder(u"z:\\"));
    EXPECT_EQ(dialog.Folder(), u"c:\\");
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].style, 48);

    EXPECT_EQ(fs.CurrentDirectory(u"c:"), currentBefore);
    EXPECT_EQ(fs.CurrentDrive(), u"c:");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(FileOpenDialogNames, ATypedNameOrPatternStandsForTheFilesItNames) {
    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string expected;  // the batch string; empty: the dialog stays open
        std::u16string folderAfter = u"c:\\Work";
    };
    const std::u16string sjis = View(kSjisFile);
    // A bare "c" finds c.doc by the default extension. "*.txt" comes back unexpanded, while
    // "?.doc" is replaced by the file it matches. Among several names, one from another folder is
    // given by its full path, and a single missing one refuses the whole entry.
    const Case cases[] = {
        {"a name in other letters: the host's letters", u"B.txt", u"c:\\Work\\b.TXT"},
        {"a Shift_JIS name typed as it is shown", u"ソフト.txt", u"c:\\Work\\" + sjis},
        {"several in quotes", u"\"c.doc\" \"b.txt\"", u"c:\\Work\0c.doc\0b.TXT"s},
        {"several, one of another folder", u"\"c.doc\" \"..\\top.txt\"",
         u"c:\\Work\0c.doc\0c:\\top.txt"s},
        {"a relative path", u"..\\top.txt", u"c:\\top.txt"},
        {"an absolute path", u"c:\\work\\sub\\deep.txt", u"c:\\Work\\Sub\\deep.txt"},
        {"slashes from the drive's root", u"/Work/Sub/deep.txt", u"c:\\Work\\Sub\\deep.txt"},
        {"the default extension", u"c", u"c:\\Work\\c.doc"},
        {"a pattern with * is handed on as a pattern", u"*.txt", u"c:\\Work\\*.txt"},
        {"a pattern with ? alone: the files it matches", u"?.doc", u"c:\\Work\\c.doc"},
        {"a folder opens", u"sub", u"", u"c:\\Work\\Sub"},
        {"a name that is no file", u"missing.txt", u""},
        {"a pattern that matches nothing", u"*.xyz", u""},
        {"several, one missing", u"\"c.doc\" \"missing.txt\"", u""},
        {"a drive that is not ready", u"z:\\a.txt", u""},
    };
    // Each case needs its own folder and dialog: an accepted dialog is finished, and the check for
    // exactly one message would otherwise count those of earlier cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        ui::FileOpenDialog dialog = f.Dialog();
        TypeAndOpen(dialog, c.typed);
        if (c.expected.empty()) {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Folder(), c.folderAfter);
            // A refused entry leaves the dialog on its folder and must explain itself. The case
            // that opens Sub also expects no result, but it is no refusal, so no message is
            // demanded there.
            if (c.folderAfter == u"c:\\Work") {
                ASSERT_EQ(f.boxes.shown.size(), 1u) << "the user is told why";
                EXPECT_EQ(f.boxes.shown[0].style, 48);
                EXPECT_EQ(f.boxes.shown[0].title, u"改行ｺｰﾄﾞの変更");
            }
        } else {
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(ui::SelectionString(dialog.Selection()), c.expected);
            EXPECT_TRUE(f.boxes.shown.empty());
        }
    }
}

TEST(FileOpenDialogNames, AMissingFolderOpensTheCurrentDirectoryInstead) {
    Folder f;
    f.drives.Fs().SetCurrentDirectory(u"c:\\Work\\Sub");
    ui::FileOpenDialog gone = f.Dialog(u"c:\\gone");
    EXPECT_EQ(gone.Folder(), u"c:\\Work\\Sub");
    // An empty directory falls back to the current one only because nothing is kept from an
    // earlier dialog. The Folder constructor has cleared that, and a kept folder would come first.
    ui::FileOpenDialog none = f.Dialog(u"");
    EXPECT_EQ(none.Folder(), u"c:\\Work\\Sub");
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(FileOpenDialogKeys, NameBoxFirstEnterOpensEscCancels) {
    Folder f;
    {
        ui::FileOpenDialog dialog = f.Dialog();
        ASSERT_TRUE(ShownActive(dialog));
        auto* name = Child<QLineEdit>(dialog, "fileName");
        // The focus widget belongs to the active window, so this needs ShownActive and not just
        // Shown.
        EXPECT_EQ(QApplication::focusWidget(), name);
        // Enter on a folder of the list opens it; typing and Enter in the name box chooses.
        auto* list = Child<QTreeView>(dialog, "files");
        list->setFocus();
        Highlight(dialog, QStringLiteral("Sub"));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(dialog.Folder(), u"c:\\Work\\Sub");
        EXPECT_TRUE(dialog.isVisible());
        // The keys are sent to the name box directly, so it does not matter that the list still
        // has the focus from the step above.
        QTest::keyClicks(name, QStringLiteral("deep.txt"));
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\\Sub\\deep.txt");
    }
    {
        ui::FileOpenDialog dialog = f.Dialog();
        ASSERT_TRUE(Shown(dialog));
        // The line edit does not use Esc and passes it on to the dialog, which then rejects.
        QTest::keyClick(Child<QLineEdit>(dialog, "fileName"), Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(FileOpenDialogLook, LabelsReadInJapaneseAndHoldTheirWholeText) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(Shown(dialog));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
        // A widget narrower than its size hint would cut its text, which is easily caused by a
        // longer translation or a fixed width.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    // Tool buttons are not QPushButtons, so back, forward and up are not among these texts.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        texts << button->text();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // Sorting frees the comparison from the order in which the children were created. Since whole
    // lists are compared, an added label or button fails here until it is listed.
    texts.sort();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("キャンセル"), QStringLiteral("ファイルの場所(&I):"),
                           QStringLiteral("ファイルの種類(&T):"), QStringLiteral("ファイル名(&N):"),
                           QStringLiteral("開く(&O)")}));
    // With an empty title the dialog falls back to one of its own.
    ui::FilePickRequest untitled = f.Request();
    untitled.title.clear();
    EXPECT_EQ(ui::FileOpenDialog(f.drives.Fs(), f.boxes, untitled, nullptr).windowTitle(),
              QStringLiteral("ファイルを開く"));
}

TEST(FileOpenDialogList, DotEntriesAreListedOnlyWhenShownByTheCheckBoxOrCtrlH) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(ShownActive(dialog));
    // Adds up two yes-or-no answers, so 0 means neither dot entry is listed and 2 means both. A
    // result of 1, only the folder or only the file, fails either check.
    auto hidden = [&] {
        const QStringList listed = ListedTexts(dialog);
        return listed.contains(QStringLiteral(".cache")) +
               listed.contains(QStringLiteral(".profile.txt"));
    };
    EXPECT_EQ(hidden(), 0);
    auto* box = Child<QCheckBox>(dialog, "showHidden");
    box->click();
    EXPECT_EQ(hidden(), 2);
    EXPECT_EQ(ListedTexts(dialog).indexOf(QStringLiteral(".cache")), 0) << "a folder, so first";
    // Ctrl+H from the name box, where the focus mostly is.
    QTest::keyClick(Child<QLineEdit>(dialog, "fileName"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(hidden(), 0);
    // A hidden file typed by its name is still chosen.
    TypeAndOpen(dialog, u".profile.txt");
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\\.profile.txt");
}

TEST(FileOpenDialogList, LinksAreListedAsWhatTheyLeadToAndOtherEntriesNotAtAll) {
    Folder f;
    const std::filesystem::path work = f.drives.Host(u"c:\\Work");
    // The links lead to a file, to a folder and to nothing. link.txt passes the filter by its own
    // name, and "linked" is placed among the folders because of its target.
    std::filesystem::create_symlink(work / "c.doc", work / "link.txt");
    std::filesystem::create_directory_symlink(work / "Sub", work / "linked");
    std::filesystem::create_symlink(work / "gone.txt", work / "dangling.txt");
    // The pipe's name matches *.txt just as dangling.txt does, so if they are missing from the
    // list it is for what they are and not because of the filter.
    ASSERT_EQ(::mkfifo((work / "fifo.txt").c_str(), 0600), 0);
    ui::FileOpenDialog dialog = f.Dialog();
    EXPECT_EQ(
        ListedTexts(dialog),
        (QStringList{QStringLiteral("linked"), QStringLiteral("Sub"), QStringLiteral("資料"),
                     QStringLiteral("b.TXT"), QStringLiteral("c.doc"), QStringLiteral("link.txt"),
                     QStringLiteral("ソフト.txt"), QStringLiteral("歌詞.txt")}));
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(FileOpenDialogColumns, SizeInKilobytesRoundedUpAndTheLocalModificationTime) {
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    };
    // Any started kilobyte counts as a whole one: 1025 bytes give 2 KB, and 1234567 / 1024 is
    // about 1205.6, shown as 1,206. The unit stays KB even for a gigabyte.
    const Case cases[] = {{0, "0 KB"},           {1, "1 KB"},
                          {1024, "1 KB"},        {1025, "2 KB"},
                          {1234567, "1,206 KB"}, {1024ull * 1024 * 1024, "1,048,576 KB"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::SizeText(c.bytes), QString::fromLatin1(c.shown)) << c.bytes;

    Folder f;
    // The file is rewritten and dated before the dialog is made, so the dialog reads these values
    // when it first lists the folder.
    f.drives.Write(u"c:\\Work\\b.TXT", std::string(1025, 'x'));
    // This is a local time, turned into seconds since the epoch by the machine's own zone. The
    // column shows local time again, so 09:30 is expected in any zone.
    const auto when = QDateTime(QDate(1996, 4, 1), QTime(9, 30));
    std::filesystem::last_write_time(
        f.drives.Host(u"c:\\Work\\b.TXT"),
        std::filesystem::file_time_type::clock::from_sys(
            std::chrono::sys_seconds(std::chrono::seconds(when.toSecsSinceEpoch()))));
    ui::FileOpenDialog dialog = f.Dialog();
    const int row = RowOf(dialog, QStringLiteral("b.TXT"));
    EXPECT_EQ(ListedTexts(dialog, ui::FolderModel::kSize)[row], QStringLiteral("2 KB"));
    EXPECT_EQ(ListedTexts(dialog, ui::FolderModel::kModified)[row],
              QStringLiteral("1996/04/01 09:30"));
    EXPECT_EQ(ListedTexts(dialog, ui::FolderModel::kSize)[RowOf(dialog, QStringLiteral("Sub"))],
              QString())
        << "a folder has no size";
}

TEST(FileOpenDialogColumns, EveryColumnSortsBothWaysWithFoldersFirstAndTheSelectionFollows) {
    Folder f;
    // Sizes and times that order the files differently from their names.
    const std::pair<const char16_t*, int> files[] = {
        {u"c:\\Work\\b.TXT", 3000}, {u"c:\\Work\\c.doc", 10}, {u"c:\\Work\\歌詞.txt", 2000}};
    int minutes = 0;
    for (const auto& [path, size] : files) {
        f.drives.Write(path, std::string(static_cast<std::size_t>(size), 'x'));
        std::filesystem::last_write_time(
            f.drives.Host(path),
            std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes += 10));
    }
    // ソフト.txt, 1 byte, is the newest file; folders keep their name order by size.
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    const QString sub = QStringLiteral("Sub"), docs = QStringLiteral("資料"),
                  b = QStringLiteral("b.TXT"), c = QStringLiteral("c.doc"),
                  soft = QStringLiteral("ソフト.txt"), lyrics = QStringLiteral("歌詞.txt");
    // Descending order turns the folders round among themselves but leaves them above the files,
    // so 資料 then comes before Sub.
    const Case cases[] = {
        {ui::FolderModel::kName, Qt::AscendingOrder, {sub, docs, b, c, soft, lyrics}},
        {ui::FolderModel::kName, Qt::DescendingOrder, {docs, sub, lyrics, soft, c, b}},
        {ui::FolderModel::kSize, Qt::AscendingOrder, {sub, docs, soft, c, lyrics, b}},
        {ui::FolderModel::kSize, Qt::DescendingOrder, {docs, sub, b, lyrics, c, soft}},
        {ui::FolderModel::kModified, Qt::DescendingOrder, {docs, sub, soft, b, c, lyrics}},
    };
    ui::FileOpenDialog dialog = f.Dialog();
    auto* list = Child<QTreeView>(dialog, "files");
    // Selected once before any sorting. The loop checks after each sort that exactly one row is
    // selected and that it still shows this file, wherever it has moved.
    Highlight(dialog, c);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "column " << k.column << " order " << k.order);
        list->sortByColumn(k.column, k.order);
        QStringList shown = ListedTexts(dialog);
        if (k.column == ui::FolderModel::kModified) {
            // The folders' own times depend on when the fixture was made; only their place counts.
            std::sort(shown.begin(), shown.begin() + 2, std::greater<>());
        }
        EXPECT_EQ(shown, k.expected);
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].data().toString(), c);
    }
    // A click on a column's header sorts by it.
    ASSERT_TRUE(Shown(dialog));
    QHeaderView* header = list->header();
    // The click lands 4 pixels inside the size header, clear of its edge, where a drag would
    // resize the column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ui::FolderModel::kSize) + 4, 4));
    EXPECT_EQ(header->sortIndicatorSection(), ui::FolderModel::kSize);
    // Either direction is accepted after the first click. mid(2) skips the two folders, and the
    // first file must then be the smallest, ソフト.txt, or the largest, b.TXT, as the header's
    // indicator says.
    EXPECT_EQ(ListedTexts(dialog).mid(2).first(),
              header->sortIndicatorOrder() == Qt::AscendingOrder ? soft : b);
    dialog.OpenPressed();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\\c.doc");
}

TEST(FileOpenDialogColumns, ACutNameShowsItsWholeTextAsTooltipAndAWholeOneNone) {
    Folder f;
    const std::u16string longName =
        u"ＮＩＦＴＹ－Ｓｅｒｖｅ会議室ログ１９９６年４月分＿その１＿完全版＿整理済み.txt";
    f.drives.Write(u"c:\\Work\\" + longName, "x");
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(Shown(dialog));
    auto* list = Child<QTreeView>(dialog, "files");
    // Sends the tooltip event itself instead of resting the mouse and waiting, and returns the
    // text shown or an empty string if no tip is up.
    auto tipOver = [&](const QString& text) {
        const QPoint at = list->visualRect(IndexOf(dialog, text)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A tip left over from earlier would be taken for an answer, and hiding takes a moment, so the
    // test waits. For the same reason the name that needs no tip is tried first.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(tipOver(QStringLiteral("c.doc")), QString());
    EXPECT_EQ(tipOver(QString::fromStdU16String(longName)), QString::fromStdU16String(longName));
    QToolTip::hideText();
}

TEST(FileOpenDialogNames, HighlightingAFolderKeepsTheNameInTheBox) {
    struct Case {
        const char* name;
        const char16_t* typed;  // nullptr: a file highlighted first
        std::u16string chosen;
    };
    const Case cases[] = {
        {"a typed name", u"c.doc", u"c:\\Work\\c.doc"},
        {"a typed pattern", u"*.txt", u"c:\\Work\\*.txt"},
        {"a highlighted file, the folder added", nullptr, u"c:\\Work\\b.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        ui::FileOpenDialog dialog = f.Dialog();
        auto* box = Child<QLineEdit>(dialog, "fileName");
        if (c.typed != nullptr) {
            box->setText(QString::fromStdU16String(c.typed));
        } else {
            Highlight(dialog, QStringLiteral("b.TXT"));
        }
        const QString before = box->text();
        // With typed text the folder becomes the only selection; with a highlighted file it is
        // added to it. In both cases the box keeps its text, and opening goes by that text instead
        // of entering Sub.
        Highlight(dialog, QStringLiteral("Sub"), c.typed == nullptr);
        EXPECT_EQ(box->text(), before);
        dialog.OpenPressed();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ui::SelectionString(dialog.Selection()), c.chosen);
    }
}

TEST(FileOpenDialogNames, TheNameBoxCompletesTheShownNamesLetterCaseIgnored) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(ShownActive(dialog));
    auto* box = Child<QLineEdit>(dialog, "fileName");
    QCompleter* completer = box->completer();
    ASSERT_NE(completer, nullptr);
    struct Case {
        QString typed;
        QStringList offered;
    };
    // "s" offers only Sub, so folders are offered too, and "B" finds b.TXT. Nothing begins with x,
    // so the last list is empty.
    const Case cases[] = {
        {QStringLiteral("ソ"), {QStringLiteral("ソフト.txt")}},
        {QStringLiteral("B"), {QStringLiteral("b.TXT")}},
        {QStringLiteral("s"), {QStringLiteral("Sub")}},
        {QStringLiteral("x"), {}},
    };
    for (const Case& c : cases) {
        box->clear();
        // Typed as key events, because the completer follows the user's edits and would not react
        // to setText.
        TypeKeys(box, c.typed);
        QStringList offered;
        // setCurrentRow returns false past the last offer, which ends the loop after all offers
        // have been collected.
        for (int i = 0; completer->setCurrentRow(i); ++i) offered << completer->currentCompletion();
        EXPECT_EQ(offered, c.offered) << c.typed.toStdString();
    }
    // Enter on an offer moved to puts it into the box; Enter then opens it.
    box->clear();
    TypeKeys(box, QStringLiteral("歌"));
    ASSERT_TRUE(completer->popup()->isVisible());
    // An open popup takes the keyboard, so the keys go to it. Down moves to the first offer, and
    // this first Enter only fills the box.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("歌詞.txt"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\\歌詞.txt");
}

TEST(FileOpenDialogNames, OneEnterOpensAWholeNameTypedWhileNamesAreOffered) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(ShownActive(dialog));
    auto* box = Child<QLineEdit>(dialog, "fileName");
    QTest::keyClicks(box, QStringLiteral("c.doc"));
    ASSERT_TRUE(box->completer()->popup()->isVisible());
    // Here no offer was moved to, unlike in the completion test, so Enter must not be used up by
    // closing the popup: the same key press has to open the typed name.
    QTest::keyClick(box->completer()->popup(), Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ui::SelectionString(dialog.Selection()), u"c:\\Work\\c.doc");
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(FileOpenDialogPlaces, HomeDesktopDrivesAndTheLastBatchOpenTheirFolders) {
    Folder f;
    f.drives.MakeDir(u"c:\\Home\\Desktop");
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is changed only while the dialog is constructed, which is when the places are worked
    // out. It is put back before the first ASSERT, since a failing one leaves the test at once and
    // would pass the changed value on to other tests.
    qputenv("HOME", QFile::encodeName(QString::fromStdString(f.drives.Host(u"c:\\Home").string())));
    ui::FileOpenDialog dialog = f.Dialog(u"c:\\work\\sub");
    qputenv("HOME", oldHome);
    ASSERT_TRUE(Shown(dialog));
    auto* places = Child<QListWidget>(dialog, "places");
    struct Case {
        QString label;
        std::u16string
            folder;  // after a click; the dialog stays where it was for a drive not ready
    };
    const Case cases[] = {
        {QStringLiteral("ホーム"), u"c:\\Home"},
        {QStringLiteral("デスクトップ"), u"c:\\Home\\Desktop"},
        {QStringLiteral("c:\\"), u"c:\\"},
        {QStringLiteral("d:\\"), u"d:\\"},
        {QStringLiteral("z:\\"), u"d:\\"},
        {QStringLiteral("前回のフォルダ"), u"c:\\Work\\Sub"},
    };
    // Must be an ASSERT, because the loop indexes the table by the list's row and would read past
    // its end if there were more places.
    ASSERT_EQ(places->count(), static_cast<int>(std::size(cases)));
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0)) << "no label is cut";
    for (int i = 0; i < places->count(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(places->item(i)->text(), c.label);
        QTest::mouseClick(places->viewport(), Qt::LeftButton, {},
                          places->visualItemRect(places->item(i)).center());
        EXPECT_EQ(dialog.Folder(), c.folder) << c.label.toStdString();
    }
    EXPECT_EQ(f.boxes.shown.size(), 1u) << "the drive that is not ready says so";
}

TEST(FileOpenDialogPlaces, HomeAndDesktopAreTheFoldersTheEnvironmentAndTheUserFoldersName) {
    struct Case {
        const char* name;
        std::string home;      // below drive c:'s folder
        const char* userDirs;  // the desktop's line of the user folders; nullptr: none
        std::vector<std::pair<QString, std::u16string>> expected;  // before the drive roots
    };
    const QString home = QStringLiteral("ホーム"), desktop = QStringLiteral("デスクトップ");
    // In the first case c:\Home\Desktop exists as well, so 机上 can only come from the user folders
    // file, with $HOME replaced. The last two home folders hold no Desktop, and then the drive
    // roots follow directly.
    const Case cases[] = {
        {"the desktop the user folders name",
         "Home",
         "XDG_DESKTOP_DIR=\"$HOME/机上\"\n",
         {{home, u"c:\\Home"}, {desktop, u"c:\\Home\\机上"}}},
        {"Desktop in the home folder when they name none",
         "Home",
         nullptr,
         {{home, u"c:\\Home"}, {desktop, u"c:\\Home\\Desktop"}}},
        {"no desktop folder, no place for it", "Bare", nullptr, {{home, u"c:\\Bare"}}},
        {"a home folder of Shift_JIS bytes",
         kSjisFolder,
         nullptr,
         {{home, u"c:\\" + View(kSjisFolder)}}},
    };
    const std::filesystem::path userDirs =
        std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) /
        "user-dirs.dirs";
    const QByteArray oldHome = qgetenv("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        f.drives.MakeDir(u"c:\\Home\\Desktop");
        f.drives.MakeDir(u"c:\\Home\\机上");
        f.drives.MakeDir(u"c:\\Bare");
        std::filesystem::create_directory(f.drives.DriveDir('c') / kSjisFolder);
        if (c.userDirs != nullptr) std::ofstream(userDirs) << c.userDirs;
        const std::string hostHome = (f.drives.DriveDir('c') / c.home).string();
        // The path is handed over as raw bytes. Passing it through a QString could change a home
        // folder whose name is not valid in the file name encoding.
        qputenv("HOME", QByteArray(hostHome.data(), static_cast<qsizetype>(hostHome.size())));
        ui::FileOpenDialog dialog = f.Dialog();
        qputenv("HOME", oldHome);
        // Removed as soon as the dialog is built, so the next case starts without a desktop line.
        // Removing a file that was never written is no error.
        std::filesystem::remove(userDirs);
        auto* places = Child<QListWidget>(dialog, "places");
        ASSERT_GE(places->count(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            QListWidgetItem* item = places->item(static_cast<int>(i));
            EXPECT_EQ(item->text(), c.expected[i].first);
            QTest::mouseClick(places->viewport(), Qt::LeftButton, {},
                              places->visualItemRect(item).center());
            EXPECT_EQ(dialog.Folder(), c.expected[i].second);
        }
        // The entry right after the expected ones must be the first drive root. That shows no
        // further place, such as a desktop that does not exist, was put in between.
        EXPECT_EQ(places->item(static_cast<int>(c.expected.size()))->text(),
                  QStringLiteral("c:\\"));
    }
}

TEST(FileOpenDialogPlaces, BackAndForwardRetraceTheFoldersShown) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(ShownActive(dialog));
    auto* back = Child<QToolButton>(dialog, "back");
    auto* forward = Child<QToolButton>(dialog, "forward");
    auto* up = Child<QToolButton>(dialog, "up");
    struct Step {
        const char* what;
        std::function<void()> act;
        std::u16string folder;
        bool canGoBack;
        bool canGoForward;
    };
    const Step steps[] = {
        {"opened", [] {}, u"c:\\Work", false, false},
        {"into Sub", [&] { TypeAndOpen(dialog, u"sub"); }, u"c:\\Work\\Sub", true, false},
        {"up", [&] { up->click(); }, u"c:\\Work", true, false},
        {"back", [&] { back->click(); }, u"c:\\Work\\Sub", true, true},
        {"back by Alt+Left",
         [&] {
             // A button's shortcut clicks it as a press that shows, a moment later.
             QTest::keyClick(Child<QLineEdit>(dialog, "fileName"), Qt::Key_Left, Qt::AltModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Folder() == u"c:\\Work"; }));
         },
         u"c:\\Work", false, true},
        {"forward", [&] { forward->click(); }, u"c:\\Work\\Sub", true, true},
        {"elsewhere drops what lay ahead", [&] { dialog.OpenFolder(u"d:\\"); }, u"d:\\", true,
         false},
        {"back again", [&] { back->click(); }, u"c:\\Work\\Sub", true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(dialog.Folder(), s.folder);
        EXPECT_EQ(back->isEnabled(), s.canGoBack);
        EXPECT_EQ(forward->isEnabled(), s.canGoForward);
    }
    // A folder removed meanwhile is refused with its reason; the history stays where it was.
    std::filesystem::remove_all(f.drives.Host(u"c:\\Work\\Sub"));
    back->click();
    EXPECT_EQ(dialog.Folder(), u"c:\\Work");
    EXPECT_TRUE(f.boxes.shown.empty());
    forward->click();
    EXPECT_EQ(dialog.Folder(), u"c:\\Work");
    EXPECT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_TRUE(forward->isEnabled());
}

TEST(FileOpenDialogMemory, SizeAndFolderAreKeptBetweenRunsTheFolderAsItsHostBytes) {
    Folder f;
    const std::u16string sjisFolder = u"c:\\Work\\" + View(kSjisFolder);
    f.drives.Write(sjisFolder + u"\\a.txt", "x");
    {
        // The braces end each dialog before the next is made, as separate runs of the program
        // would. Nothing is kept yet, so the size checked first is the one the dialog chooses
        // itself.
        ui::FileOpenDialog dialog = f.Dialog();
        ASSERT_TRUE(Shown(dialog));
        EXPECT_GE(dialog.width(), 600);
        EXPECT_GE(dialog.height(), 400);
        dialog.resize(720, 530);
        ASSERT_TRUE(dialog.OpenFolder(sjisFolder));
        TypeAndOpen(dialog, u"a.txt");
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The settings file of the user, in the configuration folder the desktop names.
    const QString file =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/devezar/devezar.conf");
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    // Read from the settings file itself and as bytes, not as text: the folder's name is
    // Shift_JIS, and only the unchanged host path can find it again.
    const QByteArray kept = QSettings(file, QSettings::IniFormat)
                                .value(QStringLiteral("FileOpenDialog/folder"))
                                .toByteArray();
    EXPECT_EQ(kept.toStdString(), f.drives.Fs().ToHost(sjisFolder));

    // The next run, with no folder of a batch yet, opens there at that size.
    {
        ui::FileOpenDialog dialog = f.Dialog(u"");
        EXPECT_EQ(dialog.Folder(), sjisFolder);
        EXPECT_EQ(dialog.size(), QSize(720, 530));
        auto* places = Child<QListWidget>(dialog, "places");
        const QListWidgetItem* last = places->item(places->count() - 1);
        EXPECT_EQ(last->text(), QStringLiteral("前回のフォルダ"));
        // Cancelled elsewhere: the folder stays the one last left by OK.
        ASSERT_TRUE(dialog.OpenFolder(u"c:\\Work\\Sub"));
        Child<QPushButton>(dialog, "cancel")->click();
    }
    // The cancelled dialog had gone to Sub, so finding the Shift_JIS folder again shows that only
    // an accepted one updates what is kept.
    ui::FileOpenDialog dialog = f.Dialog(u"");
    EXPECT_EQ(dialog.Folder(), sjisFolder);
    // A size kept from a larger screen leaves room for a window manager's frame on this one.
    QSettings().setValue(QStringLiteral("FileOpenDialog/size"), QSize(5000, 4000));
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // The size is copied out of a dialog that lives only for this statement. It must come out
    // strictly smaller than the free area of the screen, not merely fit it.
    const QSize large = f.Dialog().size();
    EXPECT_LT(large.width(), screen.width());
    EXPECT_LT(large.height(), screen.height());
    // A folder of a batch asked for wins over the one kept.
    EXPECT_EQ(f.Dialog().Folder(), u"c:\\Work");
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(FileOpenDialogAccess, EveryControlHasANameAndARoleForAScreenReader) {
    Folder f;
    ui::FileOpenDialog dialog = f.Dialog();
    ASSERT_TRUE(Shown(dialog));
    // Keyed by object name. A new focusable control in the dialog needs a line here, and a line
    // without a visible control fails the count at the end.
    const std::map<QString, QAccessible::Role> roles = {
        {QStringLiteral("places"), QAccessible::List},
        {QStringLiteral("back"), QAccessible::PushButton},
        {QStringLiteral("forward"), QAccessible::PushButton},
        {QStringLiteral("lookIn"), QAccessible::ComboBox},
        {QStringLiteral("up"), QAccessible::PushButton},
        {QStringLiteral("files"), QAccessible::Tree},
        {QStringLiteral("fileName"), QAccessible::EditableText},
        {QStringLiteral("fileType"), QAccessible::ComboBox},
        {QStringLiteral("showHidden"), QAccessible::CheckBox},
        {QStringLiteral("open"), QAccessible::PushButton},
        {QStringLiteral("cancel"), QAccessible::PushButton},
    };
    int controls = 0;
    // Only direct children are taken, which leaves out the inner parts of lists and combo boxes.
    // Labels and other widgets without keyboard focus are skipped as well.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
        ++controls;
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_EQ(roles.count(w->objectName()), 1u) << "a control the table does not know";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), roles.at(w->objectName()));
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
    // Every control found was in the table, so equal numbers mean that none of its entries is
    // missing from the dialog.
    EXPECT_EQ(controls, static_cast<int>(roles.size()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Child<QToolButton>(dialog, "up"))
                  ->text(QAccessible::Name),
              QStringLiteral("1 つ上のフォルダへ"));
    // The places are read out by their labels.
    QAccessibleInterface* places =
        QAccessible::queryAccessibleInterface(Child<QListWidget>(dialog, "places"));
    ASSERT_GT(places->childCount(), 0);
    for (int i = 0; i < places->childCount(); ++i) {
        EXPECT_FALSE(places->child(i)->text(QAccessible::Name).isEmpty());
    }
}

// The whole way through CommonDialog as the main window sets it up, the dialog answered from
// inside its own event loop.
struct ModalRun {
    // The picker is made from the folder's drives and boxes, and the dialog from the picker.
    // Members are initialised in the order of declaration, so these three lines must keep theirs.
    Folder f;
    ui::ViewFilePicker picker{f.drives.Fs(), f.boxes};
    ui::CommonDialog dialog{picker};

    ModalRun() {
        // With this set, a cancel arrives as an exception, which Show turns into its number. The
        // MaxFileSize below is the limit that the test with 140 names goes beyond.
        dialog.CancelError = true;
        dialog.MaxFileSize = 1280;
        dialog.FilterIndex = 1;
        dialog.Flags = 2628108;
        dialog.Filter = u"ﾃｷｽﾄﾌｧｲﾙ (*.TXT)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*";
        dialog.DialogTitle = u"改行ｺｰﾄﾞの変更";
        dialog.InitDir = u"c:\\work";
    }

    // Runs the dialog; `act` answers it once it is up. The number of a failure, 0 for none.
    int Show(const std::function<void(ui::FileOpenDialog&)>& act) {
        // ShowOpen does not return until the dialog is closed, so the answer is queued first and
        // runs inside the dialog's own loop. It has to close the dialog, or ShowOpen would go on
        // waiting.
        QTimer::singleShot(0, [act] {
            auto* d = dynamic_cast<ui::FileOpenDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
        try {
            dialog.ShowOpen(nullptr);
        } catch (const platform::PlatformError& e) {
            return static_cast<int>(e.number());
        }
        return 0;
    }
};

TEST(FileOpenDialogModal, CancelIsReportedApartAndAcceptGivesTheString) {
    // One run serves both calls, which also shows that a cancelled dialog can be opened again and
    // then deliver its string.
    ModalRun run;
    EXPECT_EQ(run.Show([](ui::FileOpenDialog& d) { Child<QPushButton>(d, "cancel")->click(); }),
              32755);
    EXPECT_EQ(run.Show([](ui::FileOpenDialog& d) { TypeAndOpen(d, u"\"b.txt\" \"歌詞.txt\""); }),
              0);
    EXPECT_EQ(run.dialog.FileName, u"c:\\Work\0b.TXT\0歌詞.txt"s);
}

TEST(FileOpenDialogModal, MoreThan1280CharactersOfNamesAreAFailureNotACutList) {
    ModalRun run;
    // 140 names of 10 characters: 3 + 140 x 11 = 1543 characters.
    for (int i = 0; i < 140; ++i) {
        // Counting from 1000 keeps every number at four digits, so each name has the same 10
        // characters, as in "1000__.txt".
        std::string name = std::to_string(1000 + i) + "__.txt";
        run.f.drives.Write(u"c:\\Many\\" + std::u16string(name.begin(), name.end()), "x");
    }
    // Replaces the folder set up by ModalRun, so that selecting everything in the list takes these
    // files and no others.
    run.dialog.InitDir = u"c:\\many";
    // The number differs from the 32755 of a cancel, so a caller can tell a selection that was too
    // long from one that was given up.
    EXPECT_EQ(run.Show([](ui::FileOpenDialog& d) {
        Child<QTreeView>(d, "files")->selectAll();
        d.OpenPressed();
    }),
              32756);
}

}  // namespace
