/*
 * Presents a flat table of text rows on a QTreeWidget, with columns sized from a width list and
 * events handed to optional callbacks. Widths are kept as text and worked out again in applyWidths
 * whenever the list, the column count or the viewport changes. Changes of selection, by the user
 * or by code, meet in selectionMoved, which compares row numbers and runs onChange when they
 * differ. Callbacks for cell clicks and key presses can claim the event, and the tree then never
 * sees it.
 */
#include "platform/ListBox.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/Convert.h"

namespace platform {

namespace {

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The background goes down first, so that the base class draws the text and any selection
        // over it.
        if (list_->onCellBackground)
            if (auto colour = list_->onCellBackground(index.row(), index.column()))
                painter->fillRect(option.rect, *colour);
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ListBox* list_;
};

Qt::Alignment toQt(ListBox::Align align)
{
    // An item's alignment is replaced as a whole, so the vertical centring has to be part of each
    // value.
    switch (align) {
    case ListBox::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ListBox::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}

ListBox::ListBox(QWidget* parent, const std::string& name, int left, int top, int width, int height, int columns)
    : QTreeWidget(parent), Control(this, name, left, top, width, height)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise the header would stretch the last column beyond the width applyWidths gives it.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setHeaderHidden(true);
    setItemDelegate(new CellDelegate(this));
    setColumnCount(columns);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { selectionMoved(); });
}

void ListBox::setColumnCount(int columns)
{
    QTreeWidget::setColumnCount(std::max(1, columns));
    // Kept as long as the column count, since AddRow reads an entry for each column without a
    // check.
    alignments_.resize(static_cast<size_t>(columnCount()), Qt::AlignLeft | Qt::AlignVCenter);
    applyWidths();
}

void ListBox::setColumnWidths(const std::string& widths)
{
    columnWidths_.clear();
    std::string part;
    // The added comma closes the last part: "60, 25%,*" gives "60", "25%" and "*".
    for (char c : widths + ",") {
        if (c == ',') { columnWidths_.push_back(part); part.clear(); }
        else if (c != ' ') part += c;
    }
    applyWidths();
}

// Two passes: fixed and percentage columns take their width first, then the open ones share what
// is left. With 300 pixels and "60,25%,*,*" the first two take 60 and 75, and the others get 165 /
// 2 = 82 each.
void ListBox::applyWidths()
{
    const int total = viewport()->width() > 0 ? viewport()->width() : width();
    const int columns = columnCount();
    std::vector<int> px(static_cast<size_t>(columns), -1);
    int used = 0, open = 0;
    for (int c = 0; c < columns; ++c) {
        const std::string given = c < static_cast<int>(columnWidths_.size()) ? columnWidths_[static_cast<size_t>(c)] : "";
        if (given.empty() || given == "*") { ++open; continue; }
        const double v = Val(given);
        // Never below 0, because a negative entry marks an open column in the second pass.
        px[static_cast<size_t>(c)] = std::max(0, whole(given.back() == '%' ? total * v / 100.0 : v));
        used += px[static_cast<size_t>(c)];
    }
    const int share = open ? std::max(0, (total - used) / open) : 0;
    for (int c = 0; c < columns; ++c) {
        const int w = px[static_cast<size_t>(c)] < 0 ? share : px[static_cast<size_t>(c)];
        // A column of width 0 is hidden, also an open one when the others leave no room; a later
        // call with more room shows it again.
        setColumnHidden(c, w == 0);
        if (w > 0) setColumnWidth(c, w);
    }
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // The viewport also narrows when the vertical scroll bar appears, which arrives here as a
    // resize too.
    applyWidths();
}

void ListBox::setColumnAlignment(int column, Align align)
{
    if (column < 0 || column >= columnCount()) return;
    alignments_[static_cast<size_t>(column)] = toQt(align);
    // The stored value serves rows added later; those already present are changed here.
    for (int r = 0; r < topLevelItemCount(); ++r) topLevelItem(r)->setTextAlignment(column, toQt(align));
}

void ListBox::setHeading(int column, const std::string& text)
{
    if (column < 0 || column >= columnCount()) return;
    QTreeWidgetItem* head = headerItem();
    head->setText(column, qs(text));
}

int ListBox::AddRow(const std::string& firstCell) { return AddRow(std::vector<std::string>{firstCell}); }

int ListBox::AddRow(const std::vector<std::string>& cells)
{
    auto* item = new QTreeWidgetItem();
    // Runs over the columns, not the cells: missing cells stay empty but aligned, and surplus ones
    // are ignored.
    for (int c = 0; c < columnCount(); ++c) {
        if (c < static_cast<int>(cells.size())) item->setText(c, qs(cells[static_cast<size_t>(c)]));
        item->setTextAlignment(c, alignments_[static_cast<size_t>(c)]);
    }
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

void ListBox::RemoveRow(int row)
{
    if (row < 0 || row >= topLevelItemCount()) return;
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
    delete takeTopLevelItem(row);
    // Removing a row above the selected one changes its number: with row 3 selected, removing row
    // 1 makes it 2, and onChange runs.
    selectionMoved();
}

void ListBox::DeleteAllRows()
{
    clear();
    selectionMoved();
}

std::string ListBox::Cell(int row, int column) const
{
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount()) return {};
    return ss(topLevelItem(row)->text(column));
}

void ListBox::setCell(int row, int column, const std::string& text)
{
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount()) return;
    topLevelItem(row)->setText(column, qs(text));
}

void ListBox::setListIndex(int row)
{
    // -1 is let through to clear the selection; other rows out of range leave it as it is.
    if (row < -1 || row >= topLevelItemCount()) return;
    if (row < 0) clearSelection();
    else setCurrentItem(topLevelItem(row));
    selectionMoved();
}

void ListBox::selectionMoved()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    const int row = selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
    if (row == current_) return;
    // Stored before the callback, so that setting the same row again from within onChange ends at
    // the comparison above instead of recursing.
    current_ = row;
    if (onChange) onChange();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A claimed click does not reach the tree, so it leaves the selection alone.
    if (event->button() == Qt::LeftButton && index.isValid() && onCellClick && onCellClick(index.row(), index.column())) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (onKeyDown && onKeyDown(keyText(event))) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ListBox::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // A key held down also sends repeated releases; these are left out, so that the callback runs
    // when the key really goes up.
    if (onKeyUp && !event->isAutoRepeat()) onKeyUp(keyText(event));
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // Switching windows or opening a popup such as a menu does not count as leaving the list.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (onLostFocus) onLostFocus();
}

}
