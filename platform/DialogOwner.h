#pragma once
#include <QPointer>
#include <functional>

#include "platform/Screens.h"

class QWidget;

namespace platform {

class Window;

// The window that message boxes, questions and the folder chooser open over, on its screen (the
// screen it was last on while it is hidden), as does a file chooser that no window asks for. The
// program names it; it is asked anew for each box. With none, a message box opens in the middle of
// the main screen.
void setDialogOwner(std::function<Window*()> owner);
Window* dialogOwner();

// The screen the dialog owner lies on (the one it was last on while hidden); the main screen when
// there is none. A window the program does not place opens there, never where the pointer rests.
ScreenRect DialogOwnerScreen();

// Held while a modal dialog is up: when it goes, the window that had the keys before the dialog has
// them again (the window system would leave them with no window).
class KeysComeBack {
public:
    KeysComeBack();
    ~KeysComeBack();
    KeysComeBack(const KeysComeBack&) = delete;
    KeysComeBack& operator=(const KeysComeBack&) = delete;

private:
    QPointer<QWidget> hadKeys_;
};

}
