#pragma once
#include "intake/ProxyBuilder.h"

namespace intake {

// The proxy builder of the first build, when a show's folder is chosen: no stale proxies are
// removed and no new arrivals recorded; a photo that fails is skipped silently. With the show's
// "Use Original Size and Quality" choice the proxies keep the photo's size at quality 100 (still
// turned upright and encoded anew). The progress window hooks in through Hooks::progress.
class ProxyThread : public ProxyBuilder {
public:
    // Show 1's or show 2's values as they are now: Items.MaxThumbSize1/2, CompressionSet1/2,
    // FullQuality1/2.
    explicit ProxyThread(int show);
    ProxyThread(int longSide, int qualitySetting, bool fullQuality);

    // Runs to its end before it returns, but with this thread's event loop running meanwhile, so
    // that a running show steps and fades through a build of seconds. What stopped the pass
    // early (a folder that cannot be listed, a callback that threw) is thrown again here.
    void ProxyStart(const QString& folder) override;
};

}
