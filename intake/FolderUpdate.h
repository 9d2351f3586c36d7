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
    // Redrawn after each proxy: the update holds the main thread, so nothing else repaints it.
    virtual void redrawBusyLabel() {}
    // "Updating Files" and its wheel, on screen before the first proxy is built and until the
    // show's next slide tick.
    virtual void showBusyIndicator() = 0;
    // Lists the show folder again and plays the slide timer: a paused show plays from now, a
    // playing one keeps its cadence.
    virtual void rescan() = 0;
};

// One folder report of a show, on the main thread, synchronous: the busy indicator is shown, every
// photo of `folder` without a proxy gets one (each new one recorded as a new arrival in listing
// order), stale proxies are removed and the show is rescanned. The slide timer is left running, so
// reports that come faster than the interval never hold the show still. Nothing in the pass can
// keep the clean-up or the rescan from running.
void runFolderUpdate(ThumbUpdate& builder, const QString& folder, FolderUpdateView& view);

}
