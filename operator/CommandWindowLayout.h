#pragma once
#include <span>
#include <string_view>

// The operator window's controls as data: where each sits, what it shows at creation, and in which
// order the window makes them. Show 2's panel is show 1's described once more by an offset.
namespace CommandWindowLayout {

inline constexpr int NarrowWidth = 390;   // panel 1 only
inline constexpr int WideWidth = 779;     // both panels
inline constexpr int Height = 467;

enum class Kind { Group, Canvas, Field, Arrows, Popup, Bevel, Push, Label, Check, Wheel };

struct Place {
    const char* name;       // show 1's control, or a control both panels share
    const char* name2;      // show 2's twin; null for a shared control
    Kind kind;
    const char* parent;     // show 1's parent control; null: the window
    int left, top, width, height;   // window-relative
    int dx2, dy2;           // where show 2's twin sits relative to show 1's
    const char* text;       // caption, label text or first row
    const char* helpTag;
    const char* picture;    // project picture: a bevel button's icon, a canvas's backdrop
    bool enabled;
    bool visible;
    bool rightAnchored;     // keeps its distance from the window's right edge
};

std::span<const Place> places();

// Every control's name in the order of creation (later ones lie above earlier ones).
std::span<const char* const> creationOrder();

// The place of a control by name (show 1's, show 2's or a shared one), and the show it belongs to:
// 1, 2, or 0 for a shared control. Null for an unknown name.
const Place* find(std::string_view name, int* show = nullptr);

}
