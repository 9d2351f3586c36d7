/*
 * Closes the windows a test may have left open, so that the next one starts without them.
 */
#include "support/OperatorWindow.h"

#include <QCoreApplication>
#include <QEvent>

#include "operator/CommandWindow.h"
#include "show/SlideShowWindow.h"
#include "support/Wait.h"

namespace testsupport {

void closeCommandWindow()
{
    if (class CommandWindow* open = CommandWindowIfOpen()) open->Close();
    // processEvents does not deliver deferred deletes by itself, so they are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeShowsAndOperator()
{
    for (int show : {1, 2})
        if (class SlideShowWindow* w = SlideShowWindowIfOpen(show)) w->Close();
    closeCommandWindow();
    runEventsFor(1);
}

class CommandWindow& freshCommandWindow()
{
    closeCommandWindow();
    return CommandWindow();
}

}
