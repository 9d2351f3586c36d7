#pragma once
#include <Qt>

class QWidget;

namespace testsupport {

// A key pressed on the keyboard: the window system gives it to the active window, which gives it
// to its focused control. False when no window is active.
bool pressKey(Qt::Key key);

// Whether the window the widget lies in is the active one (the keyboard's), after the window
// system's pending events.
bool hasKeyboard(const QWidget* widget);

}
