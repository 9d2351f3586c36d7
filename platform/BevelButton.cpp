/*
 * A small button built on QToolButton that passes clicks to onAction and shows either its caption
 * or an icon, switching back to the caption when given a null picture.
 */
#include "platform/BevelButton.h"

#include <QIcon>
#include <QPixmap>

namespace platform {

BevelButton::BevelButton(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                         const std::string& caption)
    : PressClaimingButton<QToolButton>(parent), Control(this, name, left, top, width, height)
{
    setText(qs(caption));
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // clicked comes after a user press has flipped a sticky button; code's setChecked sends none.
    connect(this, &QToolButton::clicked, this, [this] { if (onAction) onAction(); });
}

void BevelButton::setIcon(const Picture& icon)
{
    icon_ = icon;
    if (icon.isNull()) {
        QToolButton::setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    const QImage image = drawableImage(icon);
    QToolButton::setIcon(QIcon(QPixmap::fromImage(image)));
    // Takes the smaller of each dimension: a 64 x 16 image on a 32 x 22 button gives 32 x 16.
    setIconSize(image.size().boundedTo(size()));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}
