/*
 * Sets up Qt's horizontal slider and passes its value changes to a replaceable callback.
 */
#include "platform/Slider.h"

namespace platform {

Slider::Slider(QWidget* parent, const std::string& name, int left, int top, int width, int height,
               int minimum, int maximum, int value)
    : QSlider(Qt::Horizontal, parent), Control(this, name, left, top, width, height)
{
    setRange(minimum, maximum);
    // Must follow the range: Qt would pin 100 to its default maximum of 99.
    QSlider::setValue(value);
    setSingleStep(1);
    setTracking(true);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QSlider::valueChanged, this, [this] { if (onValueChanged) onValueChanged(); });
}

}
