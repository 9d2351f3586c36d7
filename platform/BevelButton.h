#pragma once
#include <QToolButton>
#include <functional>
#include <string>

#include "platform/Control.h"
#include "platform/PressClaimingButton.h"
#include "platform/Picture.h"

namespace platform {

// A bevel button: an icon or a short caption, never taking the keyboard focus. As a sticky toggle,
// a user press flips Value and then runs onAction, while setting Value from code runs nothing.
// With onMouseDown returning true it claims the press and onMouseUp runs on the release, wherever.
class BevelButton : public PressClaimingButton<QToolButton>, public Control {
public:
    BevelButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                const std::string& caption = {});

    std::function<void()> onAction;

    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& caption) { setText(qs(caption)); }
    // The icon, drawn through its mask; no picture removes it.
    void setIcon(const Picture& icon);
    const Picture& Icon() const { return icon_; }

    bool Sticky() const { return isCheckable(); }
    void setSticky(bool sticky) { setCheckable(sticky); }
    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

    // Presses the button from code, as a click does (nothing when disabled).
    void Push() { click(); }

private:
    Picture icon_;
};

}
