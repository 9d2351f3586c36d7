#pragma once
#include <QLineEdit>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// A one-line text field with a border.
// - onLostFocus runs when the field loses the keyboard focus (not on Return); a handler that opens a
//   message box does not run itself again for the focus the box takes.
// - onKeyDown gets the key text (see keyText) and returns true to consume the key.
// - onSelChange runs when the selection or the insertion point moves.
// - onTextChange runs on every change of the text, by typing or by code.
class TextField : public QLineEdit, public Control {
public:
    enum class Align { Left, Center, Right };

    TextField(QWidget* parent, const std::string& name, int left, int top, int width, int height,
              const std::string& text = {});

    std::function<void()> onLostFocus;
    std::function<void()> onGotFocus;
    std::function<bool(const std::string& key)> onKeyDown;
    std::function<void()> onSelChange;
    std::function<void()> onTextChange;

    std::string Text() const { return ss(text()); }
    void setText(const std::string& text) { QLineEdit::setText(qs(text)); }
    void setAlignment(Align align);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void SelectAll() { selectAll(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool inLostFocus_ = false;
};

}
