#include "platform/Screens.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

namespace platform {

namespace {

// Qt does not promise the primary screen first, so put it there and keep the rest in Qt's order.
QList<QScreen*> orderedScreens()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && screens.removeOne(primary)) screens.prepend(primary);
    return screens;
}

}

int ScreenCount() { return static_cast<int>(orderedScreens().size()); }

QScreen* qtScreen(int index)
{
    const QList<QScreen*> screens = orderedScreens();
    if (index < 0 || index >= screens.size()) return nullptr;
    return screens.at(index);
}

std::optional<ScreenRect> Screen(int index)
{
    QScreen* screen = qtScreen(index);
    if (!screen) return std::nullopt;
    const QRect r = screen->geometry();
    return ScreenRect{r.x(), r.y(), r.width(), r.height()};
}

}
