// SPDX-License-Identifier: MIT
#pragma once
// The program's file-open dialog over the drive-letter file-system view.
//
// Places (home, desktop, the drive roots, the folder of the last batch), a folder and drive
// selector with back, forward and up, the folder's subfolders and the files its chosen filter lets
// through with their sizes and times (sorted by any column, folders first; names beginning with
// "." shown only when asked for by the check box or Ctrl+H), a name box that completes the shown
// names, and the file types. Names are shown as DisplayName makes them and handed back as the
// view's text, so a file whose name is Shift_JIS bytes is chosen exactly as the host holds it. The
// name box takes what the list selected, or a typed name, several names in double quotes, a folder
// to open, or a pattern: one with * is handed back as it stands (it stands for every matching
// file), one with ? alone for the files it matches. A name that is no existing file is refused
// with a message and the dialog stays open. The dialog never changes the view's current drive or
// directories; it keeps its own size and the folder it was left in between runs (dialog_memory.h).
// Its controls carry object names (places, back, forward, lookIn, up, files, fileName, fileType,
// showHidden, open, cancel) for tests that drive it.
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QTreeView>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/file_picker.h"
#include "ui/folder_history.h"
#include "ui/folder_listing.h"
#include "ui/folder_model.h"
#include "ui/message_boxes.h"

namespace ui {

class FileOpenDialog : public QDialog {
  public:
    FileOpenDialog(platform::FileSystem& fs, MessageBoxes& boxes, const FilePickRequest& request,
                   QWidget* parent);

    // What was chosen; meaningful once the dialog has been accepted.
    const FileSelection& Selection() const { return selection_; }
    // The folder shown: "c:\" for a root, otherwise without a trailing backslash.
    const std::u16string& Folder() const { return folder_; }
    const FolderListing& Listing() const { return model_->Listing(); }

    // Shows `folder` (true), or tells the user why it cannot and stays where it was (false).
    bool OpenFolder(const std::u16string& folder);
    // The open button, Enter in the name box, the file types and the folder selector.
    void OpenPressed();

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls(const FilePickRequest& request);
    QLayout* BuildNavigation();
    void BuildList();
    void BuildPlaces();
    void BuildNameAndTypes(const FilePickRequest& request);
    void LayOut(QLayout* navigation);
    void Connect();
    void NameControls();
    void SizeFromMemory();

    void OpenFirstReadableFolder(const std::u16string& requested);
    void VisitFolder(const std::u16string& folder);  // shows it and records it in the history
    void ShowFolder(const std::u16string& folder);   // throws platform::PlatformError
    void GoInHistory(int step);
    void Relist();  // the shown folder again, through the chosen filter
    void FillList();
    void FillLookIn();
    void UpdateNavigation();
    const FileFilter* ChosenFilter() const;

    void ListEnterPressed();
    void RowActivated(int row);
    void ListSelectionChanged();
    void OpenParent();

    // One typed name, or several; each ends the dialog or tells the user why not.
    void ChooseOne(const std::u16string& typed);
    void ChooseSeveral(const std::vector<std::u16string>& typed);
    // The listed entry a name typed for the shown folder stands for: the view's letters exactly,
    // else the one shown so, letter case ignored.
    const ListedEntry* FindListed(const std::vector<ListedEntry>& entries,
                                  const std::u16string& typed) const;
    // The existing plain file that `path` stands for, the default extension tried when it has
    // none; nothing when there is none. Throws when the lookup cannot be made.
    std::optional<std::u16string> ExistingFile(const std::u16string& path);
    // `path` with the letters of the entries the view matches it to, so that the answer names
    // the very entries and the selector shows their real names.
    std::u16string HostLetters(const std::u16string& path);
    void Finish(FileSelection selection);
    void TellNotFound(const std::u16string& typed);
    void TellFailure(const platform::PlatformError& failure);

    platform::FileSystem& fs_;
    MessageBoxes& boxes_;
    std::vector<FileFilter> filters_;
    std::u16string defaultExt_;
    bool multiSelect_;
    std::u16string title_;
    std::u16string lastBatchFolder_;

    std::u16string folder_;
    FolderHistory history_;
    FileSelection selection_;
    // What the list's selection last wrote into the name box, and the files it stands for: while
    // the box still holds that text, those files are the answer, whatever their names show as.
    QString mirroredText_;
    std::vector<std::u16string> mirroredNames_;

    QListWidget* places_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QComboBox* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    QTreeView* files_ = nullptr;
    FolderModel* model_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QStringListModel* completions_ = nullptr;
    QComboBox* fileType_ = nullptr;
    QCheckBox* showHidden_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QIcon folderIcon_;
    QIcon fileIcon_;
    QIcon driveIcon_;
};

}  // namespace ui
