#include "platform/PushButton.h"

#include <QMouseEvent>

namespace platform {

PushButton::PushButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                       const std::string& caption)
    : QPushButton(qs(caption), parent), Control(this, name, left, top, width, height)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { if (onAction) onAction(); });
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    claimed_ = false;
    if (event->button() == Qt::LeftButton && onMouseDown) {
        const QPoint p = event->position().toPoint();
        claimed_ = onMouseDown(p.x(), p.y());
        if (claimed_) {
            setDown(true);
            event->accept();
            return;
        }
    }
    QPushButton::mousePressEvent(event);
}

void PushButton::mouseMoveEvent(QMouseEvent* event)
{
    if (claimed_) { event->accept(); return; }
    QPushButton::mouseMoveEvent(event);
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (claimed_ && event->button() == Qt::LeftButton) {
        claimed_ = false;
        setDown(false);
        event->accept();
        const QPoint p = event->position().toPoint();
        if (onMouseUp) onMouseUp(p.x(), p.y());
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

}
