#include "intake/ProxyThread.h"

namespace intake {

ProxyThread::ProxyThread(int longSide, int qualitySetting, bool fullQuality)
    : ProxyBuilder(ProxySettings {longSide, fullQuality ? 100 : qualityFor(qualitySetting), fullQuality})
{
}

}
