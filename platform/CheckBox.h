#pragma once
#include <QCheckBox>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// A check box. onAction runs on every change of its value, by a click or by code (also while the
// box is disabled), and never when the value is set to what it already is. It takes the keyboard
// focus from Tab only, never from a click.
class CheckBox : public QCheckBox, public Control {
public:
    CheckBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
             const std::string& caption = {});

    std::function<void()> onAction;

    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }
    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& caption) { setText(qs(caption)); }

protected:
    void showEvent(QShowEvent* event) override;
};

}
