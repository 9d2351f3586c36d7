/*
 * Draws a ring of twelve spokes that fade from one to the next and turns it one spoke per timer
 * tick. A tick only advances step_ and asks for a repaint; the painting reads step_ to choose each
 * spoke's opacity. Showing the widget starts the timer and hiding it stops the ticks.
 */
#include "platform/BusyWheel.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace platform {

namespace {
constexpr int kSpokes = 12;
}

BusyWheel::BusyWheel(QWidget* parent, const std::string& name, int left, int top, int width, int height)
    : QWidget(parent), Control(this, name, left, top, width, height), timer_(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Twelve steps of 80 ms make one turn in about a second.
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
}

void BusyWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = side / 2.0 - 0.5, inner = side / 4.0;
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(1.0, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes;
        QColor colour = pen.color();
        // The spoke at step_ is faintest (0.15) and the one before it fully opaque: with step_ 5,
        // spoke 4 gives (4 - 5 + 12) % 12 = 11, so 0.15 + 0.85. Adding kSpokes keeps the remainder
        // from going negative.
        colour.setAlphaF(0.15 + 0.85 * ((i - step_ + kSpokes) % kSpokes) / (kSpokes - 1.0));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         centre + QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}

void BusyWheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void BusyWheel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}

}
