/*
 * Keeps the bar's value and maximum within range and repaints a visible bar inside the setter,
 * without waiting for the event loop.
 */
#include "platform/ProgressBar.h"

#include <algorithm>

namespace platform {

ProgressBar::ProgressBar(QWidget* parent, const std::string& name, int left, int top, int width, int height)
    : QProgressBar(parent), Control(this, name, left, top, width, height)
{
    setRange(0, 100);
    QProgressBar::setValue(0);
    setTextVisible(false);
}

void ProgressBar::setMaximum(int maximum)
{
    QProgressBar::setMaximum(std::max(0, maximum));
    if (isVisible()) repaint();
}

void ProgressBar::setValue(int value)
{
    // QProgressBar ignores a value outside its range; clamped, 120 of 100 shows full.
    QProgressBar::setValue(std::clamp(value, minimum(), maximum()));
    if (isVisible()) repaint();
}

}
