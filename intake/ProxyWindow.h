#pragma once
#include <QPointer>
#include <QString>

#include "platform/Window.h"

namespace platform {
class Label;
class ProgressBar;
}

namespace intake {

// "Creating Thumbnail Images...": the progress window of a first proxy build. It is up only
// while the build runs; the build moves it and advances its bar once per folder entry.
class ProxyWindow : public platform::Window {
public:
    ProxyWindow();

    platform::Label* StaticText1 = nullptr;
    platform::ProgressBar* ProxyProgress = nullptr;

    // The window that gets the focus back when this one closes (the operator window).
    QPointer<platform::Window> focusOnClose;

    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
};

// The progress window, made and opened (not yet shown) when none is open.
class ProxyWindow& ProxyWindow();
// The open progress window, or null; never makes one.
class ProxyWindow* ProxyWindowIfOpen();

class ProxyThread;

// The first proxy build over a chosen source folder, with the progress window: the "proxy"
// sub-folder is made when missing, the window is centred on the operator's screen with one step of
// its bar per entry of the folder (the "proxy" folder included), and every photo without a proxy gets
// one. A photo that fails is skipped silently and the build goes on. It returns when the build has
// ended; meanwhile the event loop runs, and the progress window keeps the operator's input. The
// window is closed on every way out, and then gives the focus to focusAfter.
void runFirstBuild(ProxyThread& builder, const QString& folder, platform::Window* focusAfter);

}
