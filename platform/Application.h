#pragma once
#include <QApplication>
#include <exception>
#include <functional>

#include "platform/Exceptions.h"

namespace platform {

class MenuBar;

// The framework's application object. Its notify() is the exception barrier's last line: an
// exception escaping an event handler is handed to the unhandled-exception handler and the event
// loop goes on. (Our own handlers, timer actions and menu actions are also guarded where they are
// called, so that no exception has to unwind through Qt.)
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Receives every exception that no code caught, on the main thread; answers whether it was
    // handled. Either way the program goes on.
    using UnhandledExceptionHandler = std::function<bool(const RuntimeException&)>;
    static void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);
    // The barrier's entry: on the main thread the handler runs at once, from another thread the
    // exception is queued to the main thread.
    static void dispatchUnhandled(std::exception_ptr error) noexcept;

    // Asks the application to quit: every open window is asked whether it may close (told that
    // the application is quitting); when none refuses, they close and the event loop ends with
    // code. Returns to its caller either way.
    void Quit(int code = 0);
    bool isQuitting() const { return quitting_; }
    // The exit code of the last completed quit request, or -1 when none was made.
    int quitCode() const { return quitCode_; }

    // The application's menu bar definition; every ordinary window builds its own bar from it.
    void setMenuBar(MenuBar* menuBar) { menuBar_ = menuBar; }
    MenuBar* menuBar() const { return menuBar_; }

private:
    bool quitting_ = false;
    int quitCode_ = -1;
    MenuBar* menuBar_ = nullptr;
};

// Runs fn on the main thread, later, under the barrier (from any thread).
void postToMainThread(std::function<void()> fn);

bool onMainThread();

}
