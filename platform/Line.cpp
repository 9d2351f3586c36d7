/*
 * Draws a line in a widget sized to span both ends plus the thickness, and lets mouse events
 * through to what lies beneath.
 */
#include "platform/Line.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace platform {

Line::Line(QWidget* parent, const std::string& name, int x1, int y1, int x2, int y2, QColor colour, int thickness)
    : QWidget(parent),
      Control(this, name, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + thickness,
              std::abs(y2 - y1) + thickness),
      from_(x1 - std::min(x1, x2), y1 - std::min(y1, y2)), to_(x2 - std::min(x1, x2), y2 - std::min(y1, y2)),
      colour_(colour), thickness_(thickness)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (from_.x() == to_.x() || from_.y() == to_.y()) {
        // The widget is then as narrow as the line: (10, 5) to (10, 25) at thickness 2 gives 2 x
        // 22.
        painter.fillRect(rect(), colour_);   // straight lines pixel-exact
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour_);
    pen.setWidth(thickness_);
    painter.setPen(pen);
    // Centres the pen in the room added for the thickness: 1.5 pixels in for 3.
    const QPointF half(thickness_ / 2.0, thickness_ / 2.0);
    painter.drawLine(QPointF(from_) + half, QPointF(to_) + half);
}

}
