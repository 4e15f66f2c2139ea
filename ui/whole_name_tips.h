// SPDX-License-Identifier: MIT
#pragma once
// Draws the cells of a list as usual and, where a cell's text is cut to fit its column, shows the
// whole text as the cell's tooltip; a text that fits gets none, so a tooltip never repeats what is
// on screen.
#include <QStyledItemDelegate>

namespace ui {

class WholeNameTips : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // True when the cell's text does not fit the room the style gives it.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index,
               const QWidget* view) const;
};

}  // namespace ui
