/*
 * Paints two stacked arrow buttons in the widget's style and runs a callback as soon as one is
 * pressed. The press records its half in pressed_, which the paint code reads to draw that half
 * sunken until the left button is released. Holding the button does not repeat the callback.
 */
#include "platform/UpDownArrows.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace platform {

UpDownArrows::UpDownArrows(QWidget* parent, const std::string& name, int left, int top, int width, int height)
    : QWidget(parent), Control(this, name, left, top, width, height)
{
    setFocusPolicy(Qt::NoFocus);
}

void UpDownArrows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The lower half takes the odd pixel: a height of 15 splits into 7 and 8.
    const QRect halves[2] = {QRect(0, 0, width(), height() / 2),
                             QRect(0, height() / 2, width(), height() - height() / 2)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton bevel;
        bevel.initFrom(this);
        bevel.rect = halves[i];
        bevel.state |= pressed_ == (i == 0 ? Part::Up : Part::Down) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bevel, &painter, this);
        // The copy keeps the bevel's state and palette, so the arrow looks pressed or disabled
        // together with its button.
        QStyleOption arrow = bevel;
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}

void UpDownArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const bool upper = event->position().y() < height() / 2.0;
    pressed_ = upper ? Part::Up : Part::Down;
    update();
    // The callback comes last, when the state is set and the repaint queued; no member is touched
    // after it returns.
    if (upper) { if (onUp) onUp(); }
    else if (onDown) onDown();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = Part::None;
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void UpDownArrows::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

}
