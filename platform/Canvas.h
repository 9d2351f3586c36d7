#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/Control.h"
#include "platform/Picture.h"

class QPainter;

namespace platform {

// A canvas: its backdrop picture drawn unscaled at (0,0) through the picture's mask, then what code
// has drawn into it outside a repaint (kept in a buffer, since Qt paints only inside paintEvent),
// then whatever onPaint draws. Setting the backdrop drops the kept drawing, as a repaint of the
// framework's canvas would.
class Canvas : public QWidget, public Control {
public:
    Canvas(QWidget* parent, const std::string& name, int left, int top, int width, int height);

    std::function<void(QPainter& painter)> onPaint;
    // Returning true claims the press: onMouseUp then runs on the release, wherever it happens.
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;
    std::function<void(int x, int y)> onDoubleClick;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    const Picture& Backdrop() const { return backdrop_; }
    void setBackdrop(const Picture& backdrop);

    // Draws into the kept buffer now (outside any repaint) and schedules a repaint to show it.
    void Draw(const std::function<void(QPainter& painter)>& how);
    void DrawPicture(const Picture& picture, int x, int y);
    void ClearDrawing();
    // The kept drawing, transparent where nothing has been drawn; null when nothing was drawn.
    const QImage& Drawing() const { return drawing_; }

    void Refresh() { repaint(); }    // repaints before returning
    void Invalidate() { update(); }  // repaints from the event loop

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Picture backdrop_;
    QImage backdropImage_;
    QImage drawing_;
    bool claimed_ = false;
};

}
