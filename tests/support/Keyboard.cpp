/*
 * Sends key clicks to the focus window and tells which window that is, running pending events
 * first so that a focus change under way can be seen.
 */
#include "support/Keyboard.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "support/Wait.h"

namespace testsupport {

bool pressKey(Qt::Key key)
{
    runEventsFor(1);
    QWindow* active = QGuiApplication::focusWindow();
    if (!active) return false;
    QTest::keyClick(active, key);
    runEventsFor(1);
    return true;
}

bool hasKeyboard(const QWidget* widget)
{
    runEventsFor(1);
    const QWindow* active = QGuiApplication::focusWindow();
    return active && widget && active == widget->window()->windowHandle();
}

}
