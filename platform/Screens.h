#pragma once
#include <optional>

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

}
