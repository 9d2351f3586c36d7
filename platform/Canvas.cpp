/*
 * Paints three layers in order: the backdrop, the kept drawing and whatever onPaint adds. Drawing
 * from code goes into the kept buffer, and the repaint it schedules copies that buffer to the
 * screen. For the mouse, a left press asks onMouseDown whether to claim it, and claimed_ carries
 * the answer to the release.
 */
#include "platform/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

Canvas::Canvas(QWidget* parent, const std::string& name, int left, int top, int width, int height)
    : QWidget(parent), Control(this, name, left, top, width, height)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(const Picture& backdrop)
{
    backdrop_ = backdrop;
    // Converted once here, so a repaint need not apply the mask again.
    backdropImage_ = drawableImage(backdrop);
    drawing_ = QImage();
    update();
}

void Canvas::Draw(const std::function<void(QPainter& painter)>& how)
{
    if (width() <= 0 || height() <= 0) return;
    // The buffer takes the widget's present size. After a resize the old drawing is copied
    // unscaled to (0,0), so a smaller widget cuts off what lies outside it.
    if (drawing_.size() != size()) {
        QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!drawing_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, drawing_);
        }
        drawing_ = grown;
    }
    {
        // The inner block ends this painter before the repaint is scheduled.
        QPainter painter(&drawing_);
        how(painter);
    }
    update();
}

void Canvas::DrawPicture(const Picture& picture, int x, int y)
{
    if (picture.isNull()) return;
    const QImage image = drawableImage(picture);
    Draw([&](QPainter& painter) { painter.drawImage(x, y, image); });
}

void Canvas::ClearDrawing()
{
    drawing_ = QImage();
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!backdropImage_.isNull()) painter.drawImage(0, 0, backdropImage_);
    if (!drawing_.isNull()) painter.drawImage(0, 0, drawing_);
    if (onPaint) onPaint(painter);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    // A press of another button also drops an earlier claim.
    claimed_ = false;
    if (event->button() == Qt::LeftButton && onMouseDown) {
        const QPoint p = event->position().toPoint();
        claimed_ = onMouseDown(p.x(), p.y());
    }
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (claimed_ && event->button() == Qt::LeftButton) {
        // Cleared before the handler runs, so one claimed press gives at most one onMouseUp.
        claimed_ = false;
        const QPoint p = event->position().toPoint();
        if (onMouseUp) onMouseUp(p.x(), p.y());
    }
    event->accept();
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press as well.
    mousePressEvent(event);
    // Runs after onMouseDown for the same press; a claim made there still holds for the release.
    if (event->button() == Qt::LeftButton && onDoubleClick) {
        const QPoint p = event->position().toPoint();
        onDoubleClick(p.x(), p.y());
    }
    event->accept();
}

void Canvas::enterEvent(QEnterEvent* event)
{
    if (isEnabled() && onMouseEnter) onMouseEnter();
    QWidget::enterEvent(event);
}

void Canvas::leaveEvent(QEvent* event)
{
    if (isEnabled() && onMouseExit) onMouseExit();
    QWidget::leaveEvent(event);
}

}
