// SPDX-License-Identifier: MIT
#include "ui/whole_name_tips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace ui {

bool WholeNameTips::IsCut(const QStyleOptionViewItem& option, const QModelIndex& index,
                          const QWidget* view) const {
    // The option is const and does not yet hold the cell's text; initStyleOption fills the copy
    // from the index, as it does for painting.
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    if (cell.text.isEmpty()) return false;
    const QStyle* style = view != nullptr ? view->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
    // The style draws the text inside a margin on either side of that rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a margin of 3 and a room of 100 pixels, 94 remain: a text 94 wide fits, one 95 wide is
    // cut.
    return cell.fontMetrics.horizontalAdvance(cell.text) > room.width() - 2 * margin;
}

bool WholeNameTips::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip ||
        !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    if (IsCut(option, index, view)) {
        // Passing the cell's rectangle makes Qt hide the tip once the pointer leaves that cell.
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                           option.rect);
    } else {
        // Removes a tip that may still be showing for another cell.
        QToolTip::hideText();
    }
    // The event counts as handled even without a tip, so the base class does not show a tooltip of
    // the model's own.
    return true;
}

}  // namespace ui
