// SPDX-License-Identifier: MIT
#include "ui/file_open_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/drive_path.h"
#include "ui/host_name_display.h"
#include "ui/typed_names.h"
#include "ui/view_paths.h"

namespace ui {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;    // lookIn: the folder's drive-letter path
constexpr int kKindRole = Qt::UserRole + 2;    // files: folder or file
constexpr int kIndexRole = Qt::UserRole + 3;   // files: index into the listing's part
constexpr int kIndentRole = Qt::UserRole + 4;  // lookIn: the folder's depth below its drive
constexpr int kIndentPixels = 12;
constexpr int kFolderItem = 0;
constexpr int kFileItem = 1;
constexpr std::int16_t kExclamation = 48;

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
    BuildControls(request);
    OpenFirstReadableFolder(request.directory);
    fileName_->setFocus();
}

void FileOpenDialog::BuildControls(const FilePickRequest& request) {
    auto* lookInLabel = new QLabel(QStringLiteral("ファイルの場所(&I):"), this);
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName(QStringLiteral("lookIn"));
    lookIn_->setItemDelegate(new IndentDelegate(lookIn_));
    lookInLabel->setBuddy(lookIn_);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(QStringLiteral("1 つ上のフォルダへ"));
    up_->setFocusPolicy(Qt::StrongFocus);

    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("files"));
    files_->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
    files_->setUniformItemSizes(true);
    files_->installEventFilter(this);
    const QFontMetrics metrics(font());
    files_->setMinimumSize(metrics.averageCharWidth() * 56, metrics.lineSpacing() * 14);

    auto* nameLabel = new QLabel(QStringLiteral("ファイル名(&N):"), this);
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("fileName"));
    nameLabel->setBuddy(fileName_);
    auto* typeLabel = new QLabel(QStringLiteral("ファイルの種類(&T):"), this);
    fileType_ = new QComboBox(this);
    fileType_->setObjectName(QStringLiteral("fileType"));
    typeLabel->setBuddy(fileType_);
    for (const FileFilter& f : filters_) fileType_->addItem(Shown(f.description));
    if (request.selectedFilter < filters_.size()) {
        fileType_->setCurrentIndex(static_cast<int>(request.selectedFilter));
    }

    open_ = new QPushButton(QStringLiteral("開く(&O)"), this);
    open_->setObjectName(QStringLiteral("open"));
    open_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lookInLabel, 0, 0);
    grid->addWidget(lookIn_, 0, 1);
    grid->addWidget(up_, 0, 2);
    grid->addWidget(files_, 1, 0, 1, 3);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(fileName_, 2, 1);
    grid->addWidget(open_, 2, 2);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(fileType_, 3, 1);
    grid->addWidget(cancel_, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The name box first, as the user mostly types there or comes back to it.
    setTabOrder(fileName_, fileType_);
    setTabOrder(fileType_, open_);
    setTabOrder(open_, cancel_);
    setTabOrder(cancel_, lookIn_);
    setTabOrder(lookIn_, up_);
    setTabOrder(up_, files_);

    connect(open_, &QPushButton::clicked, this, [this] { OpenPressed(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(up_, &QToolButton::clicked, this, [this] { OpenParent(); });
    connect(lookIn_, &QComboBox::activated, this, [this](int index) {
        const std::u16string path = lookIn_->itemData(index, kPathRole).toString().toStdU16String();
        if (!OpenFolder(path)) FillLookIn();
    });
    connect(fileType_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
    connect(files_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ListDoubleClicked(item); });
    connect(files_, &QListWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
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
            if (ShowFolder(folder)) return;
        } catch (const platform::PlatformError&) {
        }
    }
    folder_ = candidates.empty() ? u"c:\\" : candidates.back();
    FillLookIn();
}

bool FileOpenDialog::OpenFolder(const std::u16string& folder) {
    try {
        return ShowFolder(folder);
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
        return false;
    }
}

bool FileOpenDialog::ShowFolder(const std::u16string& requested) {
    if (!IsFullPath(requested)) {
        throw platform::PlatformError(platform::ErrorNumber::PathNotFound, requested);
    }
    std::u16string folder = TypedPath(fs_, requested, requested);
    folder = HostLetters(folder);
    FolderListing listing = ListFolder(fs_, folder, ChosenFilter());
    folder_ = std::move(folder);
    listing_ = std::move(listing);
    FillLookIn();
    FillList();
    return true;
}

const FileFilter* FileOpenDialog::ChosenFilter() const {
    const int index = fileType_->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= filters_.size()) return nullptr;
    return &filters_[static_cast<std::size_t>(index)];
}

void FileOpenDialog::Relist() {
    try {
        listing_ = ListFolder(fs_, folder_, ChosenFilter());
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
        listing_ = {};
    }
    FillList();
}

void FileOpenDialog::FillList() {
    files_->setUpdatesEnabled(false);
    files_->blockSignals(true);
    files_->clear();
    auto add = [this](const std::vector<ListedEntry>& entries, const QIcon& icon, int kind) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* item = new QListWidgetItem(icon, entries[i].shown);
            item->setData(kKindRole, kind);
            item->setData(kIndexRole, static_cast<qulonglong>(i));
            files_->addItem(item);
        }
    };
    add(listing_.folders, folderIcon_, kFolderItem);
    add(listing_.files, fileIcon_, kFileItem);
    if (files_->count() > 0) files_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    files_->blockSignals(false);
    files_->setUpdatesEnabled(true);
    mirroredText_.clear();
    mirroredNames_.clear();
}

void FileOpenDialog::FillLookIn() {
    lookIn_->blockSignals(true);
    lookIn_->clear();
    const platform::DrivePath shown = platform::ParseDrivePath(folder_);
    const std::u16string shownDrive{shown.drive, u':'};
    int current = 0;
    for (const std::u16string& drive : fs_.Drives()) {
        const std::u16string root = drive + u'\\';
        lookIn_->addItem(driveIcon_, Shown(root), Shown(root));
        lookIn_->setItemData(lookIn_->count() - 1, Shown(root), kPathRole);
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
    if (watched == files_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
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
    QListWidgetItem* item = files_->currentItem();
    if (item != nullptr && item->isSelected() && item->data(kKindRole).toInt() == kFolderItem) {
        ListDoubleClicked(item);
        return;
    }
    OpenPressed();
}

void FileOpenDialog::ListDoubleClicked(QListWidgetItem* item) {
    const auto index = item->data(kIndexRole).toULongLong();
    if (item->data(kKindRole).toInt() == kFolderItem) {
        const std::u16string folder = JoinName(folder_, listing_.folders[index].name);
        if (OpenFolder(folder)) fileName_->clear();
        return;
    }
    Finish({folder_, {listing_.files[index].name}});
}

void FileOpenDialog::ListSelectionChanged() {
    QStringList shown;
    std::vector<std::u16string> names;
    for (int row = 0; row < files_->count(); ++row) {
        const QListWidgetItem* item = files_->item(row);
        if (!item->isSelected() || item->data(kKindRole).toInt() != kFileItem) continue;
        const ListedEntry& entry = listing_.files[item->data(kIndexRole).toULongLong()];
        shown << entry.shown;
        names.push_back(entry.name);
    }
    if (names.empty()) return;  // a folder highlighted leaves the name box as it was
    mirroredText_ = names.size() == 1 ? shown.front() : Quoted(shown);
    mirroredNames_ = std::move(names);
    fileName_->setText(mirroredText_);
}

void FileOpenDialog::OpenParent() {
    if (folder_.size() <= 3) return;
    OpenFolder(ParentFolder(folder_));
}

void FileOpenDialog::OpenPressed() {
    const QString text = fileName_->text();
    if (!mirroredNames_.empty() && text == mirroredText_) {
        Finish({folder_, mirroredNames_});
        return;
    }
    std::vector<std::u16string> typed = SplitTypedNames(text.toStdU16String());
    if (typed.empty()) {
        QListWidgetItem* item = files_->currentItem();
        if (item != nullptr && item->isSelected()) ListDoubleClicked(item);
        return;
    }
    if (typed.size() == 1 || !multiSelect_) {
        ChooseOne(typed.size() == 1 ? typed.front() : text.trimmed().toStdU16String());
    } else {
        ChooseSeveral(typed);
    }
}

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
    if (!defaultExt_.empty() && !last.empty() && last.find(u'.') == std::u16string::npos) {
        const std::u16string withExt = path + u'.' + defaultExt_;
        if (fs_.IsPlainFile(withExt)) return HostLetters(withExt);
    }
    return std::nullopt;
}

void FileOpenDialog::ChooseOne(const std::u16string& typed) {
    try {
        const std::u16string path = TypedPath(fs_, folder_, typed);
        const std::u16string parent = ParentFolder(path);
        const std::u16string last = LastName(path);
        const bool inShownFolder =
            FoldForMatching(Shown(parent)) == FoldForMatching(Shown(folder_)) && !last.empty();
        if (inShownFolder) {
            if (const ListedEntry* folder = FindListed(listing_.folders, last)) {
                if (OpenFolder(JoinName(folder_, folder->name))) fileName_->clear();
                return;
            }
            if (const ListedEntry* file = FindListed(listing_.files, last)) {
                Finish({folder_, {file->name}});
                return;
            }
        }
        if (HasWildcard(last)) {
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
            Finish({ParentFolder(*file), {LastName(*file)}});
            return;
        }
        // A folder typed by its name or path opens; only a plain file or a folder will do.
        try {
            if (ShowFolder(path)) {
                fileName_->clear();
                return;
            }
        } catch (const platform::PlatformError&) {
        }
        TellNotFound(typed);
    } catch (const platform::PlatformError& failure) {
        TellFailure(failure);
    }
}

void FileOpenDialog::ChooseSeveral(const std::vector<std::u16string>& typed) {
    std::vector<std::u16string> names;
    try {
        for (const std::u16string& t : typed) {
            const std::u16string path = TypedPath(fs_, folder_, t);
            const std::u16string parent = ParentFolder(path);
            const bool inShownFolder =
                FoldForMatching(Shown(parent)) == FoldForMatching(Shown(folder_));
            if (inShownFolder) {
                if (const ListedEntry* file = FindListed(listing_.files, LastName(path))) {
                    names.push_back(file->name);
                    continue;
                }
            }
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
    selection_ = std::move(selection);
    accept();
}

void FileOpenDialog::TellNotFound(const std::u16string& typed) {
    boxes_.Show(this,
                u"「" + typed + u"」\nファイルが見つかりません。\nファイル名を確認してください。",
                kExclamation, title_);
}

void FileOpenDialog::TellFailure(const platform::PlatformError& failure) {
    boxes_.Show(this, failure.description(), kExclamation, title_);
}

}  // namespace ui
