#include "platform/PushButton.h"

namespace platform {

PushButton::PushButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                       const std::string& caption)
    : PressClaimingButton<QPushButton>(qs(caption), parent), Control(this, name, left, top, width, height)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] { if (onAction) onAction(); });
}

}
