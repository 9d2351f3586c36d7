/*
 * Passes URLs to the desktop or to a hook set in its place, and blanks the mouse pointer until an
 * application-wide event filter sees the mouse move. The hidden flag ties the pointer functions to
 * that filter: it is set as the cursor is overridden and cleared as it is restored, so overrides
 * and restores stay paired.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QUrl>

namespace platform {

namespace {

std::function<void(const std::string&)>& urlHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Restores the pointer at the first mouse move anywhere in the application.
class PointerRestorer : public QObject {
public:
    bool hidden = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (hidden && event->type() == QEvent::MouseMove) {
            hidden = false;
            QGuiApplication::restoreOverrideCursor();
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

PointerRestorer& restorer()
{
    // Never deleted, so no QObject destructor runs at exit after the application object has gone.
    static PointerRestorer* instance = new PointerRestorer;
    return *instance;
}

}

bool ShowURL(const std::string& url)
{
    if (auto& hook = urlHook()) {
        hook(url);
        return true;
    }
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void setShowURLHook(std::function<void(const std::string&)> hook) { urlHook() = std::move(hook); }

void HidePointerUntilMove()
{
    PointerRestorer& r = restorer();
    // Qt stacks override cursors, so a second override while hidden would outlast the single
    // restore.
    if (r.hidden || !QCoreApplication::instance()) return;
    r.hidden = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    QCoreApplication::instance()->installEventFilter(&r);
}

bool pointerHidden() { return restorer().hidden; }

}
