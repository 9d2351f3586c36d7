#include "platform/DialogOwner.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/Window.h"

namespace platform {

namespace {
std::function<Window*()>& owner()
{
    static std::function<Window*()> provider;
    return provider;
}
}

void setDialogOwner(std::function<Window*()> provider) { owner() = std::move(provider); }

Window* dialogOwner() { return owner() ? owner()() : nullptr; }

ScreenRect DialogOwnerScreen()
{
    const QScreen* screen = nullptr;
    if (const Window* w = dialogOwner()) {
        // By where it lies: a hidden window keeps its place, and Qt may not have followed a move yet.
        screen = QGuiApplication::screenAt(w->frameGeometry().center());
        if (!screen) screen = w->screen();
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screenRectOf(*screen) : ScreenRect{};
}

KeysComeBack::KeysComeBack() : hadKeys_(Window::WithKeys()) {}

KeysComeBack::~KeysComeBack() { Window::GiveKeysTo(hadKeys_); }

}
