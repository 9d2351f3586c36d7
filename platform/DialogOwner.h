#pragma once
#include <functional>

namespace platform {

class Window;

// The window that message boxes, questions and the folder chooser open over, on its screen (the
// screen it was last on while it is hidden). The program names it; it is asked anew for each box.
// With none, a message box opens in the middle of the main screen.
void setDialogOwner(std::function<Window*()> owner);
Window* dialogOwner();

}
