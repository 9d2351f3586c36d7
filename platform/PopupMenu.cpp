#include "platform/PopupMenu.h"

#include <QFontInfo>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace platform {

PopupMenu::PopupMenu(QWidget* parent, const std::string& name, int left, int top, int width, int height)
    : QComboBox(parent), Control(this, name, left, top, width, height)
{
    setFocusPolicy(Qt::TabFocus);
    // Only the user's choices come through the signal; code changes go through setListIndex.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { changed(row); });
}

void PopupMenu::changed(int row)
{
    if (row == current_) return;
    current_ = row;
    if (onChange) onChange();
}

void PopupMenu::AddRow(const std::string& text)
{
    const QSignalBlocker block(this);
    addItem(qs(text));
    if (current_ < 0) setCurrentIndex(-1);  // QComboBox selects the first row it gets
}

void PopupMenu::AddSeparator()
{
    const QSignalBlocker block(this);
    insertSeparator(count());
    if (current_ < 0) setCurrentIndex(-1);
}

void PopupMenu::DeleteAllRows()
{
    const QSignalBlocker block(this);
    clear();
    current_ = -1;
}

int PopupMenu::RowCount() const { return count(); }

bool PopupMenu::IsSeparator(int row) const
{
    return row >= 0 && row < count() && itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

std::string PopupMenu::RowText(int row) const
{
    if (row < 0 || row >= count() || IsSeparator(row)) return {};
    return ss(itemText(row));
}

int PopupMenu::ListIndex() const { return current_; }

void PopupMenu::setListIndex(int row)
{
    if (row < -1 || row >= count() || row == current_) return;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(row);
    }
    changed(row);
}

std::string PopupMenu::Text() const { return RowText(current_); }

int PopupMenu::FindRow(std::string_view text) const
{
    int found = -1;
    for (int row = 0; row < count(); ++row)
        if (!IsSeparator(row) && itemText(row).compare(qs(text), Qt::CaseInsensitive) == 0) found = row;
    return found;
}

QRect PopupMenu::textPlace() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws the text one pixel in from each side of its field.
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

QFont PopupMenu::shownFont() const
{
    QFont f = font();
    const QString text = currentText();
    const int room = textPlace().width();
    auto width = [&] { return QFontMetrics(f).horizontalAdvance(text); };
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 8 && width() > room) f.setPixelSize(--px);
    // Smaller than that is hard to read: what is still too wide is drawn narrower.
    if (const int wide = width(); wide > room && room > 0) {
        int stretch = std::max(1, 100 * room / wide);
        f.setStretch(stretch);
        while (stretch > 1 && width() > room) f.setStretch(--stretch);
    }
    return f;
}

void PopupMenu::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the row's text in the font that shows it whole.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.setFont(shownFont());
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

}
