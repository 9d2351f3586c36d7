#pragma once
#include <QPointer>
#include <string>

#include "editor/KeyboardLayout.h"
#include "platform/Window.h"

namespace platform {
class Canvas;
class TextField;
}

// The on-screen keyboard: a floating window over the keyboard picture whose key zones type into a
// hidden buffer; every change of the buffer replaces the whole text of the settings-name field of the
// window that showed the keyboard last. There is at most one; reach it through KeyboardWindow().
class KeyboardWindow : public platform::Window {
public:
    KeyboardWindow();

    bool shift = false;   // the latch both shift keys toggle; it serves one character

    platform::Canvas* Canvas1 = nullptr;
    platform::TextField* InputText = nullptr;   // the buffer, above the visible content

    // Brings the keyboard forward and makes target (the name field of owner) the field it types into.
    void showFor(platform::TextField* target, platform::Window* owner);

    // A zone by its name, or null.
    platform::Canvas* zone(std::string_view name) const;
    // What a press on the zone does.
    bool keyPressed(const KeyboardLayout::KeyZone& zone);
    void InputText_TextChange();

private:
    QPointer<platform::TextField> target_;
    QPointer<platform::Window> owner_;
};

// The keyboard, made and opened when none is open.
class KeyboardWindow& KeyboardWindow();
// The open keyboard, or null; never makes one.
class KeyboardWindow* KeyboardWindowIfOpen();
