#include "support/OperatorWindow.h"

#include <QCoreApplication>
#include <QEvent>

#include "operator/CommandWindow.h"

namespace testsupport {

void closeCommandWindow()
{
    if (class CommandWindow* open = CommandWindowIfOpen()) open->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CommandWindow& freshCommandWindow()
{
    closeCommandWindow();
    return CommandWindow();
}

}
