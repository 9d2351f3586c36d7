/*
 * Turns the signals and events of Qt's line edit into optional callbacks. Focus events go to Qt
 * first and then to the callback, while a key goes to onKeyDown first and reaches Qt only if it is
 * not consumed. Both focus handlers share one flag that marks a running onLostFocus.
 */
#include "platform/TextField.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace platform {

TextField::TextField(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                     const std::string& text)
    : QLineEdit(qs(text), parent), Control(this, name, left, top, width, height)
{
    setFrame(true);
    // One action, such as extending the selection by keyboard, can send both signals, so
    // onSelChange may run twice for it.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { if (onSelChange) onSelChange(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { if (onSelChange) onSelChange(); });
    connect(this, &QLineEdit::textChanged, this, [this] { if (onTextChange) onTextChange(); });
}

void TextField::setAlignment(Align align)
{
    // Qt replaces the whole alignment, so the vertical centring has to be given again.
    QLineEdit::setAlignment((align == Align::Center  ? Qt::AlignHCenter
                             : align == Align::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Mirrors the test on losing focus: no loss was reported then, so no gain is reported now.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (onGotFocus && !inLostFocus_) onGotFocus();
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window coming forward (a message box, a show window) does not take the field's focus
    // within its own window, so it is no loss of focus.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (!onLostFocus || inLostFocus_) return;
    // While set, a handler that puts the focus back here triggers neither callback.
    inLostFocus_ = true;
    onLostFocus();
    inLostFocus_ = false;
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (onKeyDown && onKeyDown(keyText(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}
