/*
 * Declares a rectangle widget whose setters store the new look and ask for a repaint; Qt merges
 * several such requests into one later paintEvent, which reads the stored values.
 */
#pragma once
#include <QColor>
#include <QWidget>
#include <string>

#include "platform/Control.h"

namespace platform {

// A decorative rectangle: filled, with a border of BorderWidth pixels inside its bounds.
class Rectangle : public QWidget, public Control {
public:
    Rectangle(QWidget* parent, const std::string& name, int left, int top, int width, int height,
              QColor fill = Qt::black, QColor border = Qt::black, int borderWidth = 1);

    void setFillColor(const QColor& colour) { fill_ = colour; update(); }
    void setBorderColor(const QColor& colour) { border_ = colour; update(); }
    // A negative width is stored as given; paintEvent counts it as 0.
    void setBorderWidth(int pixels) { borderWidth_ = pixels; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_, border_;
    int borderWidth_;
};

}
