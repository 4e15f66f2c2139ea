// SPDX-License-Identifier: MIT
// Qt's file dialog behind QtFilePicker: the request's settings reach the dialog, the filters
// match names whatever their letter case, several files come back, cancel gives nothing, and the
// process's current directory is left alone. The dialog is read and answered from inside its
// own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>

#include "ui/file_filter.h"
#include "ui/file_picker.h"

namespace {

void WhenDialogIsUp(const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

struct Folder {
    QTemporaryDir dir;
    Folder() {
        for (const char* name : {"a.txt", "B.TXT", "c.Doc", "d.bin"}) {
            std::ofstream(QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString())
                << "x";
        }
    }
};

ui::FilePickRequest NewlineRequest(const QString& directory) {
    ui::FilePickRequest r;
    r.title = QStringLiteral("改行ｺｰﾄﾞの変更");
    r.nameFilters = ui::NameFiltersFromPipes(
        u"ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)|*.txt;*.doc;*.hed|すべてのﾌｧｲﾙ (*.*)|*.*");
    r.selectedFilter = 0;
    r.directory = directory;
    r.defaultSuffix = QStringLiteral("wrd");
    r.multiSelect = true;
    return r;
}

TEST(QtFilePicker, HandsTheSettingsToTheDialogAndReturnsTheChosenFiles) {
    Folder folder;
    const QString cwd = QDir::currentPath();
    ui::QtFilePicker picker;
    WhenDialogIsUp([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("改行ｺｰﾄﾞの変更"));
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        // The first filter is selected, shown by its description alone.
        EXPECT_EQ(d.selectedNameFilter(), QStringLiteral("ﾌｧｲﾙ (*.TXT;*.DOC;*.HED)"));
        EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(folder.dir.path()).canonicalPath());
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("wrd"));
        EXPECT_TRUE(d.testOption(QFileDialog::HideNameFilterDetails));
        d.selectFile(QStringLiteral("\"a.txt\" \"B.TXT\""));
        QMetaObject::invokeMethod(&d, "accept");
    });
    const auto chosen = picker.PickExistingFiles(nullptr, NewlineRequest(folder.dir.path()));
    ASSERT_TRUE(chosen.has_value());
    QStringList names;
    for (const QString& path : *chosen) {
        EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
        names << QFileInfo(path).fileName();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt")}));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(QtFilePicker, CancelGivesNothing) {
    Folder folder;
    ui::QtFilePicker picker;
    WhenDialogIsUp([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(picker.PickExistingFiles(nullptr, NewlineRequest(folder.dir.path())).has_value());
}

TEST(FileFilters, MatchNamesWhateverTheirLetterCase) {
    Folder folder;
    const QStringList filters = ui::NameFiltersFromPipes(u"ﾌｧｲﾙ (*.TXT;*.DOC)|*.txt;*.doc");
    ASSERT_EQ(filters.size(), 1);
    // The patterns as Qt's dialog reads them from the filter: the words in the last parentheses.
    const QString patterns = filters[0].section(u'(', -1).chopped(1);
    QStringList matched =
        QDir(folder.dir.path()).entryList(patterns.split(u' '), QDir::Files | QDir::CaseSensitive);
    matched.sort();
    EXPECT_EQ(matched, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt"),
                                    QStringLiteral("c.Doc")}));
}

}  // namespace
