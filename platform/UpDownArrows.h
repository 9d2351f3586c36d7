#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// An up-and-down arrow pair. A press on the upper half runs onUp, on the lower half onDown. It
// never takes the keyboard focus, so a text field beside it keeps the focus while it is clicked.
class UpDownArrows : public QWidget, public Control {
public:
    UpDownArrows(QWidget* parent, const std::string& name, int left, int top, int width, int height);

    std::function<void()> onUp;
    std::function<void()> onDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Part { None, Up, Down };
    Part pressed_ = Part::None;
};

}
