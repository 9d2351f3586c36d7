#pragma once
#include <QColor>
#include <QWidget>
#include <string>

#include "platform/Control.h"

namespace platform {

// A decorative line from (x1, y1) to (x2, y2), window-relative, BorderWidth pixels thick.
class Line : public QWidget, public Control {
public:
    Line(QWidget* parent, const std::string& name, int x1, int y1, int x2, int y2,
         QColor colour = Qt::black, int thickness = 1);

    void setColor(const QColor& colour) { colour_ = colour; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_, to_;   // relative to the widget
    QColor colour_;
    int thickness_;
};

}
