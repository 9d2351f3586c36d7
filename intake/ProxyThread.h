#pragma once
#include "intake/ProxyBuilder.h"

namespace intake {

// The proxy builder of the first build, when a show's folder is chosen: no stale proxies are
// removed and no new arrivals recorded; a photo that fails is skipped silently. With the show's
// "Use Original Size and Quality" choice the proxies keep the photo's size at quality 100 (still
// turned upright and encoded anew). The progress window hooks in through Hooks::progress.
class ProxyThread : public ProxyBuilder {
public:
    ProxyThread(int longSide, int qualitySetting, bool fullQuality);
};

}
