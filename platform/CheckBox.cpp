/*
 * A check box that forwards Qt's toggled signal to onAction and, each time it is shown, has its
 * font fitted so that the size hint stays within the width.
 */
#include "platform/CheckBox.h"

#include "platform/Fonts.h"

namespace platform {

CheckBox::CheckBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                   const std::string& caption)
    : QCheckBox(qs(caption), parent), Control(this, name, left, top, width, height)
{
    setFocusPolicy(Qt::TabFocus);
    // onAction is read at each toggle, so it can be set or replaced later.
    connect(this, &QCheckBox::toggled, this, [this] { if (onAction) onAction(); });
}

void CheckBox::showEvent(QShowEvent* event)
{
    shrinkFontToFit(*this, [this] { return sizeHint().width() <= width(); });
    QCheckBox::showEvent(event);
}

}
