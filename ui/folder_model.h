// SPDX-License-Identifier: MIT
#pragma once
// The file-open dialog's list as a table: name, size and modification time of each entry of a
// folder listing, the folders always before the files, sorted by any column in either direction
// (by name within equal sizes and times). Only the rows on screen are ever asked for their texts,
// so a folder of 10,000 files costs its sort, not 30,000 formatted cells.
#include <QAbstractTableModel>
#include <QIcon>
#include <cstddef>
#include <vector>

#include "ui/folder_listing.h"

namespace ui {

class FolderModel : public QAbstractTableModel {
  public:
    enum Column { kName = 0, kSize, kModified, kColumnCount };

    FolderModel(QIcon folderIcon, QIcon fileIcon, QObject* parent);

    void SetListing(FolderListing listing);
    const FolderListing& Listing() const { return listing_; }

    bool IsFolder(int row) const;
    const ListedEntry& Entry(int row) const;
    // The row of the entry that shows `shown`; -1 when there is none.
    int RowOf(const QString& shown) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    struct Row {
        bool folder;
        std::size_t index;  // into the listing's folders or files
    };
    void Order();

    QIcon folderIcon_;
    QIcon fileIcon_;
    FolderListing listing_;
    std::vector<Row> rows_;
    int sortColumn_ = kName;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// "1 KB" for 1 to 1,024 bytes, "12,345 KB": a size in kilobytes rounded up, so that a file that
// is not empty never reads as 0.
QString SizeText(std::uint64_t bytes);
// The modification time in local time, "2026/12/20 15:04".
QString ModifiedText(std::int64_t secondsSinceEpoch);

}  // namespace ui
