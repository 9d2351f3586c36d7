#include "platform/Application.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <cstdio>
#include <mutex>

#include "platform/Window.h"

namespace platform {

namespace {

std::mutex handlerLock;
Application::UnhandledExceptionHandler& handlerSlot()
{
    static Application::UnhandledExceptionHandler handler;
    return handler;
}

void deliver(const RuntimeException& error)
{
    Application::UnhandledExceptionHandler handler;
    {
        std::lock_guard lock(handlerLock);
        handler = handlerSlot();
    }
    bool handled = false;
    if (handler) {
        try {
            handled = handler(error);
        } catch (...) {
            // A failing handler must not take the event loop down with it.
            std::fprintf(stderr, "The unhandled-exception handler failed itself.\n");
        }
    }
    if (!handled)
        std::fprintf(stderr, "Unhandled %s: %s\n", error.ClassName().c_str(), error.Message().c_str());
}

}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Windows come and go (the splash closes before the operator window opens): only an explicit
    // quit ends the run.
    setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

Application* Application::instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        dispatchUnhandled(std::current_exception());
        return false;
    }
}

void Application::setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    std::lock_guard lock(handlerLock);
    handlerSlot() = std::move(handler);
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Application::dispatchUnhandled(std::exception_ptr error) noexcept
{
    try {
        if (!onMainThread()) {
            // A foreign exception carries no stack of its own: take it here, in the failing
            // thread, before the report crosses to the main thread.
            const std::exception_ptr report = std::make_exception_ptr(RuntimeException::wrapping(error));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [report] { dispatchUnhandled(report); }, Qt::QueuedConnection);
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const RuntimeException& ours) {
            deliver(ours);
        } catch (...) {
            deliver(RuntimeException::wrapping(std::current_exception()));
        }
    } catch (...) {
        std::fprintf(stderr, "An unhandled exception could not be reported.\n");
    }
}

void Application::Quit(int code)
{
    if (quitting_) return;     // a window closing during the quit asks again
    quitting_ = true;
    for (Window* window : Window::OpenWindows()) {
        QPointer<Window> alive(window);
        if (!alive || window->isClosed()) continue;
        if (!window->closeForQuit()) {
            quitting_ = false;
            return;
        }
    }
    quitCode_ = code;
    QCoreApplication::exit(code);
    quitting_ = false;
}

void postToMainThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        guarded(fn);
        return;
    }
    QMetaObject::invokeMethod(app, [fn = std::move(fn)] { guarded(fn); }, Qt::QueuedConnection);
}

}
