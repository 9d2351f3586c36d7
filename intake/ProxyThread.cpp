#include "intake/ProxyThread.h"

#include "settings/Items.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <optional>
#include <stdexcept>

namespace intake {

ProxyThread::ProxyThread(int show)
    : ProxyThread(show == 2 ? Items::MaxThumbSize2 : Items::MaxThumbSize1,
                  show == 2 ? Items::CompressionSet2 : Items::CompressionSet1,
                  show == 2 ? Items::FullQuality2 : Items::FullQuality1)
{
}

ProxyThread::ProxyThread(int longSide, int qualitySetting, bool fullQuality)
    : ProxyBuilder(ProxySettings {longSide, fullQuality ? 100 : qualityFor(qualitySetting), fullQuality})
{
}

void ProxyThread::ProxyStart(const QString& folder)
{
    std::optional<std::string> stoppedBy;
    startPass(folder, [&](const std::string& why) { stoppedBy = why; });
    // Not a nested QEventLoop: one would return at once after the application was told to quit,
    // and the build must still wait for its pass.
    while (!stoppedBy && passRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (stoppedBy && !stoppedBy->empty()) throw std::runtime_error(*stoppedBy);
}

}
