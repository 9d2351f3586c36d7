#pragma once

namespace platform {

class Window;

// For a long job on the main thread that keeps a window of its own up (a progress window): lets
// the windows catch up with the window system (shown, exposed, moved, repainted) without running
// anything else: no timers, no socket notifiers (folder watches), no user input.
void CatchUpWithWindowSystem();

// Shows the window and waits, catching up as above, until the window system has put it on the
// screen (at most timeoutMs), so that what it paints from now on is seen.
void ShowAndWaitExposed(Window& window, int timeoutMs = 500);

}
