/*
 * Lets windows appear and repaint while a long job holds the main thread, by running Qt's event
 * loop in short, restricted passes.
 */
#include "platform/WindowSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

#include "platform/Window.h"

namespace platform {

void CatchUpWithWindowSystem()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void ShowAndWaitExposed(Window& window, int timeoutMs)
{
    window.Show();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        CatchUpWithWindowSystem();
        const QWindow* handle = window.windowHandle();
        // The time is checked after a pass, so even a timeout of 0 catches up once.
        if ((handle && handle->isExposed()) || clock.elapsed() >= timeoutMs) break;
        // The short sleep keeps the wait from using the processor fully.
        QThread::msleep(1);
    }
    window.Refresh();
}

}
