// SPDX-License-Identifier: MIT
#include "ui/folder_model.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

namespace ui {

// Presents one folder listing as a flat table that can be sorted by column. The listing itself
// stays in name order; Order builds rows_, a list of folder flags and indexes into the listing,
// and the cell and lookup methods go through it. Both SetListing and sort call Order, so a new
// listing keeps the sort already chosen. The two functions at the end format the size and time
// cells.
FolderModel::FolderModel(QIcon folderIcon, QIcon fileIcon, QObject* parent)
    : QAbstractTableModel(parent),
      folderIcon_(std::move(folderIcon)),
      fileIcon_(std::move(fileIcon)) {}

void FolderModel::SetListing(FolderListing listing) {
    // The listing and rows_ must change together inside the reset, since the old rows may index
    // past the end of a shorter listing.
    beginResetModel();
    listing_ = std::move(listing);
    Order();
    endResetModel();
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Order replaces rows_, so the old rows are copied first to tell which entry each persistent
    // index stood for.
    std::vector<Row> old = rows_;
    sortColumn_ = column;
    sortOrder_ = order;
    Order();
    // The selection and the current row follow their entries to their new places.
    std::vector<int> folderAt(listing_.folders.size());
    std::vector<int> fileAt(listing_.files.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        (rows_[row].folder ? folderAt : fileAt)[rows_[row].index] = static_cast<int>(row);
    }
    QModelIndexList after;
    // For example, if file 2 moves from row 5 to row 3, old[5] gives index 2 and fileAt[2] gives
    // 3; the column is kept.
    for (const QModelIndex& index : before) {
        const Row& was = old[static_cast<std::size_t>(index.row())];
        after << this->index((was.folder ? folderAt : fileAt)[was.index], index.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FolderModel::Order() {
    // The listing is sorted by name already, so an entry's index is its place by name.
    auto part = [this](bool folder) {
        const std::vector<ListedEntry>& entries = folder ? listing_.folders : listing_.files;
        std::vector<Row> rows(entries.size());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = {folder, i};
        auto key = [&](const Row& r) -> std::int64_t {
            const ListedEntry& e = entries[r.index];
            if (sortColumn_ == kSize) return static_cast<std::int64_t>(e.size);
            if (sortColumn_ == kModified) return e.modified;
            // Equal keys leave the stable sort nothing to move, so sorting by name keeps the
            // listing's own order.
            return 0;
        };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return key(a) < key(b); });
        // Only the part is reversed, so folders stay above files in either direction. Ties reverse
        // too: files a, b, c of sizes 5, 3, 5 go b, a, c ascending and c, a, b descending.
        if (sortOrder_ == Qt::DescendingOrder) std::reverse(rows.begin(), rows.end());
        return rows;
    };
    rows_ = part(true);
    const std::vector<Row> files = part(false);
    rows_.insert(rows_.end(), files.begin(), files.end());
}

bool FolderModel::IsFolder(int row) const {
    return rows_[static_cast<std::size_t>(row)].folder;
}

const ListedEntry& FolderModel::Entry(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return (r.folder ? listing_.folders : listing_.files)[r.index];
}

// The match is exact, letter case included. Folders come first, so a folder wins over a file shown
// the same; -1 means no row.
int FolderModel::RowOf(const QString& shown) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (Entry(row).shown == shown) return row;
    }
    return -1;
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ListedEntry& entry = Entry(index.row());
    const bool folder = IsFolder(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == kName) return entry.shown;
            if (index.column() == kSize) return folder ? QString() : SizeText(entry.size);
            return ModifiedText(entry.modified);
        case Qt::DecorationRole:
            if (index.column() == kName) return folder ? folderIcon_ : fileIcon_;
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == kSize) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kName:
            return QStringLiteral("名前");
        case kSize:
            return QStringLiteral("サイズ");
        case kModified:
            return QStringLiteral("更新日時");
        default:
            return {};
    }
}

QString SizeText(std::uint64_t bytes) {
    // Rounds up, so 1 byte shows as 1 KB and 1025 bytes as 2 KB, while 0 stays 0. Testing the
    // remainder avoids the overflow that adding 1023 first could cause.
    const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    QString digits = QString::number(kilobytes);
    // Working from the right keeps the earlier positions valid: 1234567 becomes 1234,567 and then
    // 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return digits + QStringLiteral(" KB");
}

QString ModifiedText(std::int64_t secondsSinceEpoch) {
    // The time is shown in the local time zone, though the stored seconds count from the UTC
    // epoch.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

}  // namespace ui
