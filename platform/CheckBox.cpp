#include "platform/CheckBox.h"

namespace platform {

CheckBox::CheckBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                   const std::string& caption)
    : QCheckBox(qs(caption), parent), Control(this, name, left, top, width, height)
{
    connect(this, &QCheckBox::toggled, this, [this] { if (onAction) onAction(); });
}

}
