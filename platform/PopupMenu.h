#pragma once
#include <QComboBox>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Control.h"

namespace platform {

// A pop-up menu. onChange runs whenever the selected row changes, by the user or by code, once per
// change and never for the row already selected; removing and adding rows run nothing (adding
// keeps "no row selected" until a row is chosen). A separator is a row of its own. A click opens the
// rows and the keys choose among them while they are open, but the closed menu takes the keyboard
// focus from Tab only: its arrows would change a show's set or monitor unseen.
class PopupMenu : public QComboBox, public Control {
public:
    PopupMenu(QWidget* parent, const std::string& name, int left, int top, int width, int height);

    std::function<void()> onChange;

    void AddRow(const std::string& text);
    void AddSeparator();
    void DeleteAllRows();

    int RowCount() const;
    std::string RowText(int row) const;   // "" for a separator or a row that does not exist
    bool IsSeparator(int row) const;

    int ListIndex() const;                // -1 when no row is selected
    // Selects a row (-1: none); an index beyond the rows changes nothing.
    void setListIndex(int row);
    std::string Text() const;             // text of the selected row

    // The last row whose text equals text, ignoring case; separators never match. -1 when none.
    int FindRow(std::string_view text) const;

    // The font the closed menu shows its row in: the menu's own, made smaller (down to 8 pixels),
    // then narrower, for a row too wide for the menu's text place, so that a long name is shown whole.
    QFont shownFont() const;
    // The closed menu's place for the row's text.
    QRect textPlace() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed(int row);
    int current_ = -1;
};

}
