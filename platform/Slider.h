#pragma once
#include <QSlider>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// A horizontal slider: line step 1, live tracking. Values outside the range are pinned to it.
// onValueChanged runs on every change of the value, by the user or by code, and only on a change.
class Slider : public QSlider, public Control {
public:
    Slider(QWidget* parent, const std::string& name, int left, int top, int width, int height,
           int minimum = 0, int maximum = 100, int value = 0);

    std::function<void()> onValueChanged;

    int Value() const { return value(); }
    void setValue(int v) { QSlider::setValue(v); }
    int Minimum() const { return minimum(); }
    int Maximum() const { return maximum(); }
    void setMinimum(int v) { QSlider::setMinimum(v); }
    void setMaximum(int v) { QSlider::setMaximum(v); }
    int PageStep() const { return pageStep(); }
    void setPageStep(int step) { QSlider::setPageStep(step); }
    void setTickMarks(bool shown) { setTickPosition(shown ? QSlider::TicksBelow : QSlider::NoTicks); }
};

}
