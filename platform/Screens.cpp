/*
 * Answers questions about the attached monitors by asking Qt afresh on each call, so an index
 * holds good only until the set of screens changes. Counting, indexing and identifying share one
 * ordering, which keeps their positions in step. A monitor remembered as an identity can be looked
 * up in a later list, and the change notice tells a caller when to do so.
 */
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "platform/Exceptions.h"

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

ScreenRect screenRectOf(const QScreen& screen)
{
    const QRect r = screen.geometry();
    return ScreenRect{r.x(), r.y(), r.width(), r.height()};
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
    return screenRectOf(*screen);
}

std::vector<ScreenIdentity> ScreenIdentities()
{
    std::vector<ScreenIdentity> all;
    for (const QScreen* screen : orderedScreens())
        all.push_back({screen->name().toStdString(), screen->serialNumber().toStdString(), screenRectOf(*screen)});
    return all;
}

int FindScreen(const std::vector<ScreenIdentity>& screens, const ScreenIdentity& monitor)
{
    const bool named = !monitor.Name.empty() || !monitor.Serial.empty();
    int found = -1;
    // With the same name and serial at 0,0 and at 1920,0, a monitor stored at 1920,0 first sets
    // found to 0, then returns 1 on the exact match.
    for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
        const ScreenIdentity& screen = screens[static_cast<size_t>(i)];
        if (screen.Name != monitor.Name || screen.Serial != monitor.Serial) continue;
        if (screen.Rect == monitor.Rect) return i;
        if (named && found < 0) found = i;
    }
    return found;
}

void OnScreensChanged(QObject* context, std::function<void()> action)
{
    // Shared, because each connect below copies the lambda and the copies must see one flag.
    auto pending = std::make_shared<bool>(false);
    // Qt reports one screen at a time, and a replug may be several reports: act once on the result.
    auto changed = [context, action = std::move(action), pending] {
        if (*pending) return;
        *pending = true;
        // The zero timer fires once control is back in the event loop. The flag is cleared before
        // the action, so a change reported while it runs schedules another run.
        QTimer::singleShot(0, context, [action, pending] {
            *pending = false;
            guarded(action);
        });
    };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, changed);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context, changed);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context, changed);
}

}
