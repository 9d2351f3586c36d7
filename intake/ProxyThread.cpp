#include "intake/ProxyThread.h"

#include "settings/Items.h"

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

}
