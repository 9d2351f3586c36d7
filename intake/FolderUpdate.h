#pragma once
#include <QString>
#include <functional>

namespace intake {

class ThumbUpdate;

// What a folder report does to the show's windows; the show window (and the operator window's
// busy indicator) implement it.
class FolderUpdateView {
public:
    virtual ~FolderUpdateView() = default;
    // A proxy written by this report: the photo's name and the proxy's absolute path.
    virtual void recordNewArrival(const QString& name, const QString& proxyPath) = 0;
    // Redrawn after each proxy.
    virtual void redrawBusyLabel() {}
    // "Updating Files" and its wheel, on screen before the first proxy is built and until the
    // show's next slide tick.
    virtual void showBusyIndicator() = 0;
    // Lists the show folder again and plays the slide timer: a paused show plays from now, a
    // playing one keeps its cadence.
    virtual void rescan() = 0;
};

// One folder report of a show, started on the main thread, which it never holds while photos
// convert: the busy indicator is shown and the call returns; every photo of `folder` without a
// proxy gets one on the shared workers, each new one recorded as a new arrival on this thread in
// listing order as it is done; then stale proxies are removed, the show is rescanned and `ended`
// runs. The view is asked for at each step; while there is none, its steps are left out. The slide
// timer is left running, so reports that come faster than the interval never hold the show still.
// Nothing in the pass can keep the clean-up or the rescan from running. Destroying the builder
// ends the pass at once (see ProxyBuilder::cancelPass).
void startFolderUpdate(ThumbUpdate& builder, const QString& folder, std::function<FolderUpdateView*()> view,
                       std::function<void()> ended = {});

}
