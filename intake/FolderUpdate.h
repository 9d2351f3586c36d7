#pragma once
#include <QString>

namespace intake {

class ThumbUpdate;

// What a folder report does to the show's windows; the show window (and the operator window's
// busy indicator) implement it.
class FolderUpdateView {
public:
    virtual ~FolderUpdateView() = default;
    // A proxy written by this report: the photo's name and the proxy's absolute path.
    virtual void recordNewArrival(const QString& name, const QString& proxyPath) = 0;
    // Redrawn after each proxy, so an indicator still up from an earlier report shows life.
    virtual void redrawBusyLabel() {}
    // "Updating Files" and its wheel, shown until the show's next slide tick.
    virtual void showBusyIndicator() = 0;
    virtual void stopSlideTimer() = 0;
    // Lists the show folder again and restarts the slide timer.
    virtual void rescan() = 0;
};

// One folder report of a show, on the main thread, synchronous: every photo of `folder` without a
// proxy gets one (each new one recorded as a new arrival in listing order), stale proxies are
// removed, then the busy indicator is shown, the slide timer stopped and the show rescanned.
// Nothing in the pass can keep the clean-up, the indicator or the rescan from running.
void runFolderUpdate(ThumbUpdate& builder, const QString& folder, FolderUpdateView& view);

}
