// SPDX-License-Identifier: MIT
#include "ui/file_open_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/drive_path.h"
#include "ui/dialog_memory.h"
#include "ui/dialog_places.h"
#include "ui/host_name_display.h"
#include "ui/typed_names.h"
#include "ui/view_paths.h"
#include "ui/whole_name_tips.h"

namespace ui {

namespace {

// Runs a modal dialog that picks files from drive-letter folders and leaves the choice in
// selection_. The constructor makes the controls, connects them, and then shows the first folder
// that can be read. Moves to another folder go through ShowFolder, which lists first and then
// changes folder_, the model, the selector and the completions. Selected file names are copied
// into the name box and their real names kept beside the shown text, so OpenPressed can tell an
// untouched selection from typed names. A choice ends in Finish; a failure shows a message and
// leaves the dialog open.
constexpr int kPathRole = Qt::UserRole + 1;    // lookIn and places: a drive-letter path
constexpr int kIndentRole = Qt::UserRole + 4;  // lookIn: the folder's depth below its drive
constexpr int kIndentPixels = 12;
constexpr std::int16_t kExclamation = 48;
// Large enough for the list to show its three columns and a screenful of names at scale 1.
constexpr QSize kDefaultSize(640, 440);
constexpr QSize kFrameAllowance(16, 48);

QString Shown(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString Quoted(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names) quoted << u'"' + n + u'"';
    return quoted.join(u' ');
}

// The selector's open list draws each folder one step further in than its parent, so the way down
// to the shown folder reads as a tree; the closed selector shows the folder alone.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        // A folder two levels below its drive starts 24 pixels in. Drive rows carry no depth,
        // which reads as 0.
        shifted.rect.setLeft(option.rect.left() + index.data(kIndentRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(kIndentRole).toInt() * kIndentPixels;
        return size;
    }
};

}  // namespace

FileOpenDialog::FileOpenDialog(platform::FileSystem& fs, MessageBoxes& boxes,
                               const FilePickRequest& request, QWidget* parent)
    : QDialog(parent),
      fs_(fs),
      boxes_(boxes),
      filters_(request.filters),
      defaultExt_(request.defaultExt),
      multiSelect_(request.multiSelect),
      title_(request.title.empty() ? u"ファイルを開く" : request.title) {
    setWindowTitle(Shown(title_));
    // A modal dialog: a title and a close button, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    folderIcon_ = style()->standardIcon(QStyle::SP_DirIcon);
    fileIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
    driveIcon_ = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const std::u16string remembered = RememberedFolder(fs_);
    // Set before BuildControls, since BuildPlaces offers this folder as the last batch's place.
    lastBatchFolder_ = request.directory.empty() ? remembered : request.directory;
    BuildControls(request);
    SizeFromMemory();
    // The controls must exist by now: showing a folder fills the list, the selector and the
    // completions and sets the navigation buttons.
    OpenFirstReadableFolder(request.directory.empty() ? remembered : request.directory);
    fileName_->setFocus();
}

void FileOpenDialog::BuildControls(const FilePickRequest& request) {
    QLayout* navigation = BuildNavigation();
    BuildList();
    BuildPlaces();
    BuildNameAndTypes(request);
    LayOut(navigation);
    NameControls();
    // Connected after the controls are filled: adding the file types changes the combo box's
    // index, which would otherwise call Relist before a folder is known.
    Connect();
}

QLayout* FileOpenDialog::BuildNavigation() {
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("lookIn"));
    lookIn_->setItemDelegate(new IndentDelegate(lookIn_));
    auto tool = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip,
                       const QKeySequence& key) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setShortcut(key);
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    back_ = tool("back", QStyle::SP_ArrowBack, QStringLiteral("戻る"), Qt::ALT | Qt::Key_Left);
    forward_ =
        tool("forward", QStyle::SP_ArrowForward, QStringLiteral("進む"), Qt::ALT | Qt::Key_Right);
    up_ = tool("up", QStyle::SP_FileDialogToParent, QStringLiteral("1 つ上のフォルダへ"),
               Qt::ALT | Qt::Key_Up);
    auto* row = new QHBoxLayout;
    row->addWidget(back_);
    row->addWidget(forward_);
    row->addWidget(lookIn_, 1);
    row->addWidget(up_);
    return row;
}

void FileOpenDialog::BuildList() {
    model_ = new FolderModel(folderIcon_, fileIcon_, this);
    files_ = new QTreeView(this);
    files_->setObjectName(QStringLiteral("files"));
    files_->setModel(model_);
    files_->setItemDelegate(new WholeNameTips(files_));
    files_->setRootIsDecorated(false);
    files_->setItemsExpandable(false);
    files_->setUniformRowHeights(true);
    files_->setAllColumnsShowFocus(true);
    files_->setSelectionBehavior(QAbstractItemView::SelectRows);
    files_->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
    files_->setTextElideMode(Qt::ElideMiddle);  // an extension stays in sight
    files_->installEventFilter(this);
    QHeaderView* header = files_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(FolderModel::kName, QHeaderView::Stretch);
    // Widths measured once from the widest texts, never from the rows: a folder of 10,000 files
    // would otherwise be measured row by row.
    const QFontMetrics metrics(font());
    const int padding = metrics.averageCharWidth() * 3;
    header->resizeSection(FolderModel::kSize,
                          metrics.horizontalAdvance(QStringLiteral("999,999 KB")) + padding);
    header->resizeSection(FolderModel::kModified,
                          metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + padding);
    // Set before sorting is turned on, because setSortingEnabled sorts at once by the column and
    // direction the header shows.
    header->setSortIndicator(FolderModel::kName, Qt::AscendingOrder);
    files_->setSortingEnabled(true);
}

void FileOpenDialog::BuildPlaces() {
    places_ = new QListWidget(this);
    places_->setObjectName(QStringLiteral("places"));
    places_->setUniformItemSizes(true);
    for (const Place& place : DialogPlaces(fs_, lastBatchFolder_)) {
        const QIcon& icon = place.kind == Place::Kind::Drive ? driveIcon_ : folderIcon_;
        auto* item = new QListWidgetItem(icon, place.label, places_);
        item->setData(kPathRole, Shown(place.folder));
        item->setToolTip(DisplayPath(place.folder));
    }
    // As wide as its widest label with its icon, so that no place is cut.
    places_->setFixedWidth(places_->sizeHintForColumn(0) + 2 * places_->frameWidth() +
                           places_->fontMetrics().averageCharWidth() * 2);
}

void FileOpenDialog::BuildNameAndTypes(const FilePickRequest& request) {
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("fileName"));
    completions_ = new QStringListModel(this);
    auto* completer = new QCompleter(completions_, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    fileName_->setCompleter(completer);
    // Installed after the completer's own filter, so it sees the popup's keys first.
    completer->popup()->installEventFilter(this);

    fileType_ = new QComboBox(this);
    fileType_->setObjectName(QStringLiteral("fileType"));
    for (const FileFilter& f : filters_) fileType_->addItem(Shown(f.description));
    if (request.selectedFilter < filters_.size()) {
        fileType_->setCurrentIndex(static_cast<int>(request.selectedFilter));
    }
    showHidden_ = new QCheckBox(QStringLiteral("隠しファイルを表示(&H)"), this);
    showHidden_->setObjectName(QStringLiteral("showHidden"));
    showHidden_->setToolTip(
        QStringLiteral("名前が . で始まるファイルとフォルダも表示します (Ctrl+H)"));

    open_ = new QPushButton(QStringLiteral("開く(&O)"), this);
    open_->setObjectName(QStringLiteral("open"));
    open_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
}

void FileOpenDialog::LayOut(QLayout* navigation) {
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(QStringLiteral("ファイルの場所(&I):"), lookIn_), 0, 0);
    grid->addLayout(navigation, 0, 1, 1, 2);
    grid->addWidget(places_, 1, 0);
    grid->addWidget(files_, 1, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("ファイル名(&N):"), fileName_), 2, 0);
    grid->addWidget(fileName_, 2, 1);
    grid->addWidget(open_, 2, 2);
    grid->addWidget(label(QStringLiteral("ファイルの種類(&T):"), fileType_), 3, 0);
    grid->addWidget(fileType_, 3, 1);
    grid->addWidget(cancel_, 3, 2);
    grid->addWidget(showHidden_, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The name box first, as the user mostly types there or comes back to it.
    const std::vector<QWidget*> order = {fileName_, fileType_, showHidden_, open_, cancel_, places_,
                                         back_,     forward_,  lookIn_,     up_,   files_};
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void FileOpenDialog::NameControls() {
    // What a screen reader says for each control; the buttons with text say their text.
    places_->setAccessibleName(QStringLiteral("場所"));
    lookIn_->setAccessibleName(QStringLiteral("ファイルの場所"));
    files_->setAccessibleName(QStringLiteral("フォルダの内容"));
    fileName_->setAccessibleName(QStringLiteral("ファイル名"));
    fileType_->setAccessibleName(QStringLiteral("ファイルの種類"));
    showHidden_->setAccessibleName(QStringLiteral("隠しファイルを表示"));
    open_->setAccessibleName(QStringLiteral("開く"));
    cancel_->setAccessibleName(QStringLiteral("キャンセル"));
}

void FileOpenDialog::Connect() {
    connect(open_, &QPushButton::clicked, this, [this] { OpenPressed(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(up_, &QToolButton::clicked, this, [this] { OpenParent(); });
    connect(back_, &QToolButton::clicked, this, [this] { GoInHistory(-1); });
    connect(forward_, &QToolButton::clicked, this, [this] { GoInHistory(+1); });
    connect(lookIn_, &QComboBox::activated, this, [this](int index) {
        const std::u16string path = lookIn_->itemData(index, kPathRole).toString().toStdU16String();
        // The combo box already displays the chosen row, so after a failure it is filled again to
        // show the folder that is still open.
        if (!OpenFolder(path)) FillLookIn();
    });
    auto openPlace = [this](const QListWidgetItem* item) {
        OpenFolder(item->data(kPathRole).toString().toStdU16String());
    };
    // A mouse click and the Enter key both open a place, hence the two signals.
    connect(places_, &QListWidget::itemClicked, this, openPlace);
    connect(places_, &QListWidget::itemActivated, this, openPlace);
    connect(fileType_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
    connect(showHidden_, &QCheckBox::toggled, this, [this] { Relist(); });
    auto* toggleHidden = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(toggleHidden, &QShortcut::activated, showHidden_, &QCheckBox::toggle);
    connect(files_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { RowActivated(index.row()); });
    connect(files_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListSelectionChanged(); });
}

void FileOpenDialog::SizeFromMemory() {
    QSize size = RememberedDialogSize();
    if (!size.isValid()) size = kDefaultSize;
    // A window manager's frame lies outside the size: room is left for it, so that a small
    // screen (or a large scale) still shows the whole frame.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a screen with 640 by 480 available the bound is 624 by 432, so the default of 640 by
        // 440 shrinks to that.
        size = size.boundedTo(screen->availableSize() - kFrameAllowance);
    }
    // The minimum comes last and wins over the screen's bound, so the controls are not squeezed
    // below what the layout needs.
    resize(size.expandedTo(minimumSizeHint()));
}

// Accepting and rejecting both end here, so the size is kept either way, but the folder is kept
// just on acceptance. It is the folder being shown, even if a typed path chose a file elsewhere.
void FileOpenDialog::done(int result) {
    RememberDialogSize(size());
    if (result == QDialog::Accepted) RememberFolder(fs_, folder_);
    QDialog::done(result);
}

void FileOpenDialog::OpenFirstReadableFolder(const std::u16string& requested) {
    // A folder that has gone since the last batch, or a current directory that was removed, is no
    // reason to refuse the dialog: it opens on the next place that can be read, as the original
    // dialog opened on the current directory.
    std::vector<std::u16string> candidates;
    if (!requested.empty()) candidates.push_back(requested);
    try {
        const std::u16string drive = fs_.CurrentDrive();
        candidates.push_back(fs_.CurrentDirectory(drive));
        candidates.push_back(drive + u'\\');
    } catch (const platform::PlatformError&) {
    }
    for (const std::u16string& folder : candidates) {
        try {
            // VisitFolder instead of OpenFolder, so that a candidate that fails is passed over
            // without a message.
            VisitFolder(folder);
            return;
        } catch (const platform::PlatformError&) {
        }
    }
    // Nothing could be listed. folder_ still needs a full path, since the selector parses it and
    // typed names are resolved against it; the history gets no entry for it.
    folder_ = candidates.empty() ? u"c:\\" : candidates.back();
    FillLookIn();
    UpdateNavigation();
}

// The form for the user's own moves: a failure is shown and returned as false, so that callers can
// put their controls right.
bool FileOpenDialog::OpenFolder(const std::u16string& folder) {
    try {
        VisitFolder(folder);
        return true;
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
        return false;
    }
}

void FileOpenDialog::VisitFolder(const std::u16string& folder) {
    ShowFolder(folder);
    // Records folder_ and not the argument, as ShowFolder may have respelled it. After a throw
    // this line is not reached, so failed folders stay out of the history.
    history_.Visit(folder_);
    UpdateNavigation();
}

void FileOpenDialog::ShowFolder(const std::u16string& requested) {
    if (!IsFullPath(requested)) {
        throw platform::PlatformError(platform::ErrorNumber::PathNotFound, requested);
    }
    std::u16string folder = TypedPath(fs_, requested, requested);
    folder = HostLetters(folder);
    // Listed into a local before anything is changed: if the folder cannot be read, the exception
    // leaves folder_ and the rows of the old folder as they were.
    FolderListing listing = ListFolder(fs_, folder, ChosenFilter(), showHidden_->isChecked());
    folder_ = std::move(folder);
    model_->SetListing(std::move(listing));
    FillLookIn();
    FillList();
}

void FileOpenDialog::GoInHistory(int step) {
    const std::optional<std::u16string> target = history_.At(step);
    if (!target) return;
    try {
        // ShowFolder and not VisitFolder, which would record a new visit. The position moves after
        // the folder has been shown, so a failed step leaves it where it was.
        ShowFolder(*target);
        history_.Move(step);
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
    }
    UpdateNavigation();
}

void FileOpenDialog::UpdateNavigation() {
    back_->setEnabled(history_.At(-1).has_value());
    forward_->setEnabled(history_.At(+1).has_value());
    up_->setEnabled(folder_.size() > 3);
}

// Null when no file type is chosen. The pointer leads into filters_, so it holds while that list
// is unchanged.
const FileFilter* FileOpenDialog::ChosenFilter() const {
    const int index = fileType_->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= filters_.size()) return nullptr;
    return &filters_[static_cast<std::size_t>(index)];
}

// Lists the same folder again after a change of type or of the hidden setting, without touching
// the history. After a failure the list is emptied, as the old rows would no longer fit the chosen
// settings.
void FileOpenDialog::Relist() {
    try {
        model_->SetListing(ListFolder(fs_, folder_, ChosenFilter(), showHidden_->isChecked()));
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
        model_->SetListing({});
    }
    FillList();
}

void FileOpenDialog::FillList() {
    // The model was reset, which cleared the selection without a word to ListSelectionChanged;
    // the name box keeps what it holds.
    if (model_->rowCount() > 0) {
        // The first row becomes current without being selected: the arrow keys have a starting
        // point, and the name box is not overwritten.
        files_->selectionModel()->setCurrentIndex(model_->index(0, FolderModel::kName),
                                                  QItemSelectionModel::NoUpdate);
    }
    files_->scrollToTop();
    QStringList names;
    const FolderListing& listing = model_->Listing();
    const std::size_t count = listing.folders.size() + listing.files.size();
    names.reserve(static_cast<qsizetype>(count));
    for (const ListedEntry& e : listing.folders) names << e.shown;
    for (const ListedEntry& e : listing.files) names << e.shown;
    completions_->setStringList(names);
    // The remembered names belonged to the former listing. If they stayed, an unchanged name box
    // would make OpenPressed join them to the new folder_ without looking for them there.
    mirroredText_.clear();
    mirroredNames_.clear();
}

void FileOpenDialog::FillLookIn() {
    // Held back while the rows are rebuilt, so that clearing and filling send no signals from a
    // half-filled box.
    lookIn_->blockSignals(true);
    lookIn_->clear();
    const platform::DrivePath shown = platform::ParseDrivePath(folder_);
    const std::u16string shownDrive{shown.drive, u':'};
    int current = 0;
    for (const std::u16string& drive : fs_.Drives()) {
        const std::u16string root = drive + u'\\';
        lookIn_->addItem(driveIcon_, Shown(root), Shown(root));
        lookIn_->setItemData(lookIn_->count() - 1, Shown(root), kPathRole);
        // Other drives show their root alone; the shown drive also gets a row for each folder on
        // the way down. For c:\songs\old the rows are c:\, c:\songs at depth 1 and c:\songs\old at
        // depth 2, and the last one becomes current.
        if (drive != shownDrive) continue;
        current = lookIn_->count() - 1;
        std::u16string path = root;
        int depth = 0;
        for (const std::u16string& name : shown.components) {
            path = JoinName(path, name);
            lookIn_->addItem(folderIcon_, DisplayName(name));
            lookIn_->setItemData(lookIn_->count() - 1, Shown(path), kPathRole);
            lookIn_->setItemData(lookIn_->count() - 1, ++depth, kIndentRole);
            current = lookIn_->count() - 1;
        }
    }
    lookIn_->setCurrentIndex(current);
    lookIn_->blockSignals(false);
}

bool FileOpenDialog::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* offers = fileName_->completer()->popup();
    if (watched == offers && event->type() == QEvent::KeyPress && offers->isVisible()) {
        // Enter takes an offer the user moved to; with none chosen it opens what was typed, so
        // that a whole name typed out needs one Enter as it did before names were offered.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !offers->currentIndex().isValid()) {
            offers->hide();
            OpenPressed();
            return true;
        }
    }
    if (watched == files_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Handled here and not passed on, so the list's own handling of Enter and the default
        // button do not act on the same key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListEnterPressed();
            return true;
        }
        if (key == Qt::Key_Backspace) {
            OpenParent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileOpenDialog::ListEnterPressed() {
    const QModelIndex current = files_->currentIndex();
    // Being current is not enough, as FillList makes the first row current without selecting it. A
    // selected folder opens here even if the name box holds text, which OpenPressed would prefer.
    if (current.isValid() && files_->selectionModel()->isRowSelected(current.row()) &&
        model_->IsFolder(current.row())) {
        RowActivated(current.row());
        return;
    }
    OpenPressed();
}

void FileOpenDialog::RowActivated(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const ListedEntry& entry = model_->Entry(row);
    if (model_->IsFolder(row)) {
        if (OpenFolder(JoinName(folder_, entry.name))) fileName_->clear();
        return;
    }
    Finish({folder_, {entry.name}});
}

void FileOpenDialog::ListSelectionChanged() {
    QModelIndexList selected = files_->selectionModel()->selectedRows(FolderModel::kName);
    // The selection model gives the rows in no promised order; sorting by row makes the names
    // follow the list as displayed.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList shown;
    std::vector<std::u16string> names;
    for (const QModelIndex& index : selected) {
        if (model_->IsFolder(index.row())) continue;
        const ListedEntry& entry = model_->Entry(index.row());
        shown << entry.shown;
        names.push_back(entry.name);
    }
    if (names.empty()) return;  // a folder highlighted leaves the name box as it was
    // One name stands bare, several stand in quotes: a.wrd, but "a.wrd" "b.wrd". The real names
    // are kept apart because the shown form may differ from them.
    mirroredText_ = names.size() == 1 ? shown.front() : Quoted(shown);
    mirroredNames_ = std::move(names);
    fileName_->setText(mirroredText_);
}

void FileOpenDialog::OpenParent() {
    // The disabled button does not stop the Backspace key, so a root is turned away here too.
    if (folder_.size() <= 3) return;
    OpenFolder(ParentFolder(folder_));
}

void FileOpenDialog::OpenPressed() {
    const QString text = fileName_->text();
    // An unedited selection is finished with its real names, with no parsing or lookup. One
    // changed character makes the text count as typed.
    if (!mirroredNames_.empty() && text == mirroredText_) {
        Finish({folder_, mirroredNames_});
        return;
    }
    std::vector<std::u16string> typed = SplitTypedNames(text.toStdU16String());
    if (typed.empty()) {
        const QModelIndex current = files_->currentIndex();
        // With an empty name box a selected row is used as if double-clicked; with none selected
        // nothing happens.
        if (current.isValid() && files_->selectionModel()->isRowSelected(current.row())) {
            RowActivated(current.row());
        }
        return;
    }
    // Where just one file is allowed, text that splits into several names is taken as a single
    // name, with its outer blanks removed.
    if (typed.size() == 1 || !multiSelect_) {
        ChooseOne(typed.size() == 1 ? typed.front() : text.trimmed().toStdU16String());
    } else {
        ChooseSeveral(typed);
    }
}

// The list is searched for the exact name before folded names are compared, so of two entries that
// fold alike the one typed exactly is found, even if it comes second. Otherwise the first folded
// match wins; null means neither pass found one.
const ListedEntry* FileOpenDialog::FindListed(const std::vector<ListedEntry>& entries,
                                              const std::u16string& typed) const {
    for (const ListedEntry& e : entries) {
        if (e.name == typed) return &e;
    }
    const QString folded = FoldForMatching(Shown(typed));
    for (const ListedEntry& e : entries) {
        if (FoldForMatching(e.shown) == folded) return &e;
    }
    return nullptr;
}

// Goes to the host and back, so the path takes the spelling that the host's name maps to; a path
// that cannot be mapped is returned as given.
std::u16string FileOpenDialog::HostLetters(const std::u16string& path) {
    try {
        return fs_.FromHost(fs_.ToHost(path));
    } catch (const platform::PlatformError&) {
        return path;
    }
}

std::optional<std::u16string> FileOpenDialog::ExistingFile(const std::u16string& path) {
    if (fs_.IsPlainFile(path)) return HostLetters(path);
    const std::u16string last = LastName(path);
    // The extension is tried after the name as typed, and just for a last part without a dot: with
    // wrd as default, song also tries song.wrd, but song.v2 is tried as it is.
    if (!defaultExt_.empty() && !last.empty() && last.find(u'.') == std::u16string::npos) {
        const std::u16string withExt = path + u'.' + defaultExt_;
        if (fs_.IsPlainFile(withExt)) return HostLetters(withExt);
    }
    return std::nullopt;
}

// Tries, in this order: a listed folder, a listed file, a wildcard pattern, an existing file, and
// a folder reached by path. The first that fits ends the search. Exceptions from resolving or
// searching become one message in the outer handler.
void FileOpenDialog::ChooseOne(const std::u16string& typed) {
    try {
        const std::u16string path = TypedPath(fs_, folder_, typed);
        const std::u16string parent = ParentFolder(path);
        const std::u16string last = LastName(path);
        // An empty last part names no entry, so it skips the listing and can still open as a
        // folder below.
        const bool inShownFolder =
            FoldForMatching(Shown(parent)) == FoldForMatching(Shown(folder_)) && !last.empty();
        if (inShownFolder) {
            const FolderListing& listing = model_->Listing();
            if (const ListedEntry* folder = FindListed(listing.folders, last)) {
                if (OpenFolder(JoinName(folder_, folder->name))) fileName_->clear();
                return;
            }
            if (const ListedEntry* file = FindListed(listing.files, last)) {
                Finish({folder_, {file->name}});
                return;
            }
        }
        if (HasWildcard(last)) {
            // Searched even for a pattern with *, which is passed on unexpanded, so that a pattern
            // without matches is reported while the dialog is open.
            const std::vector<std::u16string> matches = fs_.FindPlainFiles(path);
            if (matches.empty()) {
                TellNotFound(typed);
            } else if (last.find(u'*') != std::u16string::npos) {
                // The batch driver reads a path with * as the pattern it is: every file it
                // matches, however many there are.
                Finish({parent, {last}});
            } else {
                Finish({parent, matches});
            }
            return;
        }
        if (const std::optional<std::u16string> file = ExistingFile(path)) {
            // Split from the returned path and not from path, as the default extension may have
            // been added and the letters respelled.
            Finish({ParentFolder(*file), {LastName(*file)}});
            return;
        }
        // A folder typed by its name or path opens; only a plain file or a folder will do.
        try {
            // VisitFolder throws without a message, so a miss ends in one message that quotes what
            // was typed.
            VisitFolder(path);
            fileName_->clear();
            return;
        } catch (const platform::PlatformError&) {
        }
        TellNotFound(typed);
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
    }
}

// Takes several names as a unit: the first one that is missing is reported and ends the method
// before Finish, so no partial selection is made.
void FileOpenDialog::ChooseSeveral(const std::vector<std::u16string>& typed) {
    std::vector<std::u16string> names;
    try {
        for (const std::u16string& t : typed) {
            const std::u16string path = TypedPath(fs_, folder_, t);
            const std::u16string parent = ParentFolder(path);
            const bool inShownFolder =
                FoldForMatching(Shown(parent)) == FoldForMatching(Shown(folder_));
            if (inShownFolder) {
                // Folders are not looked for here, so a listed folder among several names is not
                // opened.
                if (const ListedEntry* file = FindListed(model_->Listing().files, LastName(path))) {
                    names.push_back(file->name);
                    continue;
                }
            }
            // A pattern counts as missing here, since wildcards are taken when they stand alone.
            const std::optional<std::u16string> file =
                HasWildcard(t) ? std::nullopt : ExistingFile(path);
            if (!file) {
                TellNotFound(t);
                return;
            }
            // The batch driver takes a full path among the names: a file of another folder
            // keeps its own.
            names.push_back(inShownFolder ? LastName(*file) : *file);
        }
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
        return;
    }
    Finish({folder_, std::move(names)});
}

void FileOpenDialog::Finish(FileSelection selection) {
    // Stored before accept, which closes the dialog through done; from then on the caller may read
    // the choice.
    selection_ = std::move(selection);
    accept();
}

// Quotes the text as typed, not the resolved path. The box has this dialog as parent, and the
// dialog stays open for another try.
void FileOpenDialog::TellNotFound(const std::u16string& typed) {
    boxes_.Show(this,
                u"「" + typed + u"」\nファイルが見つかりません。\nファイル名を確認してください。",
                kExclamation, title_);
}

void FileOpenDialog::TellFailure(const platform::PlatformError& failure) {
    boxes_.Show(this, failure.description(), kExclamation, title_);
}

}  // namespace ui
