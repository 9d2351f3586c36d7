#pragma once
#include <QColor>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Control.h"

namespace platform {

// A list of rows with one or more columns, an optional heading and single selection. Columns of
// width 0 are hidden but keep their cells. The vertical scroll bar shows only when needed.
// - onChange runs whenever the selected row changes (by the user or by code).
// - onCellClick runs on a press on a cell; returning true keeps the click from selecting.
// - onKeyDown gets the key text (see keyText) and returns true to consume the key; onKeyUp follows.
// - onCellBackground may give a cell's background colour.
class ListBox : public QTreeWidget, public Control {
public:
    enum class Align { Left, Center, Right };

    ListBox(QWidget* parent, const std::string& name, int left, int top, int width, int height, int columns = 1);

    std::function<void()> onChange;
    std::function<bool(int row, int column)> onCellClick;
    std::function<void()> onDoubleClick;
    std::function<bool(const std::string& key)> onKeyDown;
    std::function<void(const std::string& key)> onKeyUp;
    std::function<void()> onLostFocus;
    std::function<std::optional<QColor>(int row, int column)> onCellBackground;

    int ColumnCount() const { return columnCount(); }
    void setColumnCount(int columns);
    // Comma-separated widths, each in pixels ("120") or in percent of the list's width ("100%");
    // columns not named share what is left. A width of 0 hides its column.
    void setColumnWidths(const std::string& widths);
    void setColumnAlignment(int column, Align align);
    void setHasHeading(bool on) { setHeaderHidden(!on); }
    void setHeading(int column, const std::string& text);

    int AddRow(const std::string& firstCell);
    int AddRow(const std::vector<std::string>& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    int RowCount() const { return topLevelItemCount(); }
    std::string Cell(int row, int column) const;
    void setCell(int row, int column, const std::string& text);

    int ListIndex() const { return current_; }
    void setListIndex(int row);   // -1 clears the selection; beyond the rows changes nothing

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectionMoved();
    void applyWidths();
    std::vector<std::string> columnWidths_;
    std::vector<Qt::Alignment> alignments_;
    int current_ = -1;
};

}
