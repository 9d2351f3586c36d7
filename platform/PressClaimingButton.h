#pragma once
#include <QMouseEvent>
#include <functional>

namespace platform {

// A Qt button whose press onMouseDown may claim (by returning true): the button then shows itself
// pressed, does no action of its own, and onMouseUp runs on the release, wherever it happens.
template <class QtButton>
class PressClaimingButton : public QtButton {
public:
    using QtButton::QtButton;

    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        claimed_ = false;
        if (event->button() == Qt::LeftButton && onMouseDown) {
            const QPoint p = event->position().toPoint();
            claimed_ = onMouseDown(p.x(), p.y());
            if (claimed_) {
                this->setDown(true);
                event->accept();
                return;
            }
        }
        QtButton::mousePressEvent(event);
    }

    // The moves of a claimed press belong to the button; they are not passed on to its parent.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (claimed_) {
            event->accept();
            return;
        }
        QtButton::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (claimed_ && event->button() == Qt::LeftButton) {
            claimed_ = false;
            this->setDown(false);
            event->accept();
            const QPoint p = event->position().toPoint();
            if (onMouseUp) onMouseUp(p.x(), p.y());
            return;
        }
        QtButton::mouseReleaseEvent(event);
    }

private:
    bool claimed_ = false;
};

}
