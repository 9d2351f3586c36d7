#include "platform/BevelButton.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>

namespace platform {

BevelButton::BevelButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                         const std::string& caption)
    : QToolButton(parent), Control(this, name, left, top, width, height)
{
    setText(qs(caption));
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // clicked comes after a user press has flipped a sticky button; code's setChecked sends none.
    connect(this, &QToolButton::clicked, this, [this] { if (onAction) onAction(); });
}

void BevelButton::setIcon(const Picture& icon)
{
    icon_ = icon;
    if (icon.isNull()) {
        QToolButton::setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    const QImage image = drawableImage(icon);
    QToolButton::setIcon(QIcon(QPixmap::fromImage(image)));
    setIconSize(image.size().boundedTo(size()));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void BevelButton::mousePressEvent(QMouseEvent* event)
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
    QToolButton::mousePressEvent(event);
}

void BevelButton::mouseMoveEvent(QMouseEvent* event)
{
    if (claimed_) { event->accept(); return; }
    QToolButton::mouseMoveEvent(event);
}

void BevelButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (claimed_ && event->button() == Qt::LeftButton) {
        claimed_ = false;
        setDown(false);
        event->accept();
        const QPoint p = event->position().toPoint();
        if (onMouseUp) onMouseUp(p.x(), p.y());
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

}
