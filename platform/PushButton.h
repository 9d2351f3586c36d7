#pragma once
#include <QPushButton>
#include <functional>
#include <string>

#include "platform/Control.h"
#include "platform/PressClaimingButton.h"

namespace platform {

// A push button. onAction runs on a click. When onMouseDown is set and returns true, the button
// claims the press: it does no action of its own, and onMouseUp runs when the mouse is released,
// wherever that is. It takes the keyboard focus from Tab only, never from a click. A window has one
// default button: marking one clears the mark of every other button of its window. The mark is
// drawn only: a window that wants Return to press its default button does so itself.
class PushButton : public PressClaimingButton<QPushButton>, public Control {
public:
    PushButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
               const std::string& caption = {});

    std::function<void()> onAction;

    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& caption) { setText(qs(caption)); }
    bool Default() const { return isDefault(); }
    void setDefault(bool on);

    // Presses the button from code, as a click does (nothing when disabled).
    void Push() { click(); }
};

}
