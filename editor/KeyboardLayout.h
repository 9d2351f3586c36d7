#pragma once
#include <span>
#include <string_view>

// The on-screen keyboard's key zones, in pixels of its 809 x 248 content. One table serves both the
// keyboard window (where a press lands) and the generated "keyboard.jpg" (where each key is drawn),
// so the picture and the zones cannot drift apart.
namespace KeyboardLayout {

inline constexpr int Width = 809;
inline constexpr int Height = 248;
inline constexpr int KeyHeight = 44;

enum class KeyAction { Type, Backspace, Shift, Close };

struct KeyZone {
    std::string_view name;   // the zone control's name
    int row;                 // 1 (top) to 5
    int left, top, width;    // every zone is KeyHeight high
    KeyAction action;
    char16_t plain;          // typed while shift is off (Type zones only)
    char16_t shifted;        // typed while shift is on
};

// Rows from top to bottom, zones from left to right.
std::span<const KeyZone> zones();

// The zone under a point of the content, or none (the gaps and the margins belong to no zone).
const KeyZone* zoneAt(int x, int y);

}
