/*
 * Paints the whole area in the border colour, then the fill over its inside.
 */
#include "platform/Rectangle.h"

#include <QPainter>

namespace platform {

Rectangle::Rectangle(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                     QColor fill, QColor border, int borderWidth)
    : QWidget(parent), Control(this, name, left, top, width, height), fill_(fill), border_(border),
      borderWidth_(borderWidth)
{
    // Mouse events pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Rectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), border_);
    const int b = std::max(0, borderWidth_);
    // With a border of 3, a width of 10 leaves 4 for the fill; a width of 6 stays all border.
    if (width() > 2 * b && height() > 2 * b) painter.fillRect(rect().adjusted(b, b, -b, -b), fill_);
}

}
