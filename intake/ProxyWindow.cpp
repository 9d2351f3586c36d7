#include "intake/ProxyWindow.h"

#include "intake/PhotoFiles.h"
#include "intake/ProxyThread.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/ProgressBar.h"
#include "platform/DialogOwner.h"
#include "platform/WindowSystem.h"

namespace intake {

namespace {
platform::WindowSlot<class ProxyWindow> slot;
}

ProxyWindow::ProxyWindow() : Window(Kind::MovableModal)
{
    setTitle("");
    setFixedContentSize(205, 76);
    // The build shows it once the bar knows its maximum.
    setVisibleOnOpen(false);
    StaticText1 = new platform::Label(content(), "StaticText1", 7, 14, 191, 20, "Creating Thumbnail Images...");
    ProxyProgress = new platform::ProgressBar(content(), "ProxyProgress", 20, 36, 164, 20);
    ProxyProgress->setMaximum(100);
    ProxyProgress->setValue(0);
    // Its own copy of the menu's Quit shortcut would end the program under the build.
    AddMenuHandler("FileQuit", [] { return true; });
}

// Only its build closes it (Close): closed earlier, it would let the operator's input through to
// windows that must not be used before the build ends.
bool ProxyWindow::Event_CancelClose(bool) { return true; }

void ProxyWindow::Event_Close()
{
    if (focusOnClose && !focusOnClose->isClosed()) focusOnClose->BringToFront();
}

class ProxyWindow& ProxyWindow() { return slot.get(); }
class ProxyWindow* ProxyWindowIfOpen() { return slot.existing(); }

}

namespace intake {

namespace {

// Closes the progress window however the build ends.
struct ProgressWindowCloser {
    ~ProgressWindowCloser()
    {
        if (class ProxyWindow* w = ProxyWindowIfOpen()) w->Close();
    }
};

// In the middle of the operator's screen (the main one while the operator window lies there),
// never over a show on another monitor.
void centreOnOperatorsScreen(class ProxyWindow& w)
{
    const platform::ScreenRect screen = platform::DialogOwnerScreen();
    const int left = platform::whole(screen.Left + screen.Width / 2.0 - w.width() / 2.0);
    const int top = platform::whole(screen.Top + screen.Height / 2.0 - w.height() / 2.0);
    w.move(left, top);
}

}

void runFirstBuild(ProxyThread& builder, const QString& folder, platform::Window* focusAfter)
{
    // Made before the count, as the pass will list it; the pass reports what is wrong with it.
    proxyFolderProblem(folder);
    const int count = int(folderListing(folder).size());

    ProgressWindowCloser closer;
    class ProxyWindow& window = ProxyWindow();
    window.focusOnClose = focusAfter;
    centreOnOperatorsScreen(window);
    window.ProxyProgress->setMaximum(count);
    // On the screen before the build starts. While it is up it is modal to the whole program: the
    // event loop runs through the build, so the shows go on, but no click or key of the operator
    // reaches another window.
    platform::ShowAndWaitExposed(window);

    ProxyBuilder::Hooks hooks;
    hooks.progress = [](int, int count) {
        class ProxyWindow* w = ProxyWindowIfOpen();
        if (!w) return;
        // The folder may have changed since it was counted.
        if (count != w->ProxyProgress->Maximum()) w->ProxyProgress->setMaximum(count);
        w->ProxyProgress->setValue(w->ProxyProgress->Value() + 1);
        // Entries done together are still each shown.
        w->ProxyProgress->repaint();
    };
    builder.setHooks(std::move(hooks));
    builder.ProxyStart(folder);
}

}
