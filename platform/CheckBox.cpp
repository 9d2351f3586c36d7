#include "platform/CheckBox.h"

#include <QFontInfo>

namespace platform {

CheckBox::CheckBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                   const std::string& caption)
    : QCheckBox(qs(caption), parent), Control(this, name, left, top, width, height)
{
    connect(this, &QCheckBox::toggled, this, [this] { if (onAction) onAction(); });
}

void CheckBox::showEvent(QShowEvent* event)
{
    // Layouts give each box a fixed width; a caption font wider than the one they were made for
    // would cut the caption, so the font steps down until the caption fits (not below 8 px).
    QFont f = font();
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 8 && sizeHint().width() > width()) {
        f.setPixelSize(--px);
        setFont(f);
    }
    QCheckBox::showEvent(event);
}

}
