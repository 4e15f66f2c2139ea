// SPDX-License-Identifier: MIT
#include "ui/forms/dir_list_box.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "ui/host_name_display.h"

namespace forms {

namespace {
// Shows the entries of a directory model in a list widget, one row per entry in the same order, so
// a row number is also an index into the model. Moving the current row updates the model's
// highlight; a double click or SetPath has the model open a directory, after which the rows are
// rebuilt. The indent travels from the model to the drawing delegate through an item data role.
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 8;
}  // namespace

// Draws each entry shifted right by its depth, so the folders step down the tree as they did in
// the original list.
class DirListBox::IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so the entry gets narrower and still ends at the list's right
        // edge: indent 3 takes 24 pixels off its width.
        shifted.rect.setLeft(option.rect.left() + index.data(kIndentRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(painter, shifted, index);
        // The style marks no focus on a list entry, so keyboard users could not tell whether the
        // list had it; the entry under the keyboard gets a dotted rectangle while it has.
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            const QPalette::ColorRole role = option.state.testFlag(QStyle::State_Selected)
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text;
            painter->save();
            painter->setPen(QPen(option.palette.color(role), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws the right and bottom lines just outside the rectangle it is
            // given, so it is shrunk by one to stay within the entry.
            painter->drawRect(shifted.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(kIndentRole).toInt() * kIndentPixels;
        return size;
    }
};

DirListBox::DirListBox(Container& container, platform::FileSystem& fs)
    : Control(new QListWidget(container.ChildArea())),
      list_(static_cast<QListWidget*>(widget())),
      model_(fs) {
    list_->setItemDelegate(new IndentDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
        // While Fill runs, row changes come from the rebuilding and must not overwrite the
        // highlight it is about to show. Row -1 means no current row; cast to size_t it would be
        // clamped to the last entry.
        if (!filling_ && row >= 0) model_.SetHighlight(static_cast<std::size_t>(row));
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row < 0) return;
        // Copied, because opening the path replaces the entries it is read from.
        const std::u16string path = model_.Entries()[static_cast<std::size_t>(row)].path;
        try {
            SetPath(path);
        } catch (const platform::PlatformError& error) {
            if (OpenFailed) OpenFailed(error);
        }
    });
}

void DirListBox::SetPath(const std::u16string& path) {
    const bool changed = model_.SetPath(path);
    // Reached only when the model could open the path, so a failure leaves the rows alone. The
    // rows are rebuilt even for the same path, since its subdirectories were read again and the
    // highlight went back to the open directory.
    Fill();
    if (changed && Change) Change();
}

void DirListBox::SetHighlight(std::size_t index) {
    model_.SetHighlight(index);
    // Takes the row from the model, which has clamped it: index 12 in a list of 10 entries selects
    // row 9.
    list_->setCurrentRow(static_cast<int>(model_.Highlight()));
}

void DirListBox::Fill() {
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    filling_ = true;
    list_->clear();
    for (const DirectoryEntry& entry : model_.Entries()) {
        auto* item =
            new QListWidgetItem(entry.open ? open : closed, ui::DisplayName(entry.name), list_);
        item->setData(kIndentRole, entry.indent);
    }
    list_->setCurrentRow(static_cast<int>(model_.Highlight()));
    list_->scrollToItem(list_->currentItem());
    filling_ = false;
}

}  // namespace forms
