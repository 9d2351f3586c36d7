#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QScreen;

namespace platform {

// A screen's full rectangle in desktop coordinates (menu-bar and task-bar areas included).
struct ScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Number of screens attached.
int ScreenCount();

// Screen i: 0 is the main screen, then the others in the order the system lists them.
// None when there is no screen i.
std::optional<ScreenRect> Screen(int index);

// The Qt screen behind Screen(index), or null.
QScreen* qtScreen(int index);
// A Qt screen's rectangle.
ScreenRect screenRectOf(const QScreen& screen);

// What tells one monitor from another when the system numbers them afresh, as after a replug: the
// system's name for it (the output or monitor name), its serial number, and where it lies.
struct ScreenIdentity {
    std::string Name;
    std::string Serial;
    ScreenRect Rect;
    bool operator==(const ScreenIdentity&) const = default;
};

// The screens now, in Screen(i) order.
std::vector<ScreenIdentity> ScreenIdentities();

// The position of a monitor in a list of screens, -1 when it is not there. Name and serial must
// match (and the place too when the system gives neither); among several matches the one in the
// monitor's place wins.
int FindScreen(const std::vector<ScreenIdentity>& screens, const ScreenIdentity& monitor);

// Runs action on the main thread after screens were added or removed or the main screen changed,
// once for a burst of changes, for as long as context lives.
void OnScreensChanged(QObject* context, std::function<void()> action);

}
