/*
 * Forwards Qt's click to onAction and keeps the default mark on one button per window.
 */
#include "platform/PushButton.h"

namespace platform {

PushButton::PushButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                       const std::string& caption)
    : PressClaimingButton<QPushButton>(qs(caption), parent), Control(this, name, left, top, width, height)
{
    // Inside a dialog, an auto-default button would take the default mark on gaining focus.
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] { if (onAction) onAction(); });
}

void PushButton::setDefault(bool on)
{
    // Qt clears the other default buttons inside a dialog only.
    if (on)
        for (QPushButton* other : window()->findChildren<QPushButton*>())
            if (other != this) other->setDefault(false);
    // Qualified, since the plain name would call this method again.
    QPushButton::setDefault(on);
}

}
