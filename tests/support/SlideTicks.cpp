/*
 * Stretches the slide timers of shows 1 and 2, skipping one not open.
 */
#include "support/SlideTicks.h"

#include "platform/Timer.h"
#include "show/SlideShowWindow.h"

namespace testsupport {

void holdSlideTicks()
{
    for (int show : {1, 2})
        if (class SlideShowWindow* w = SlideShowWindowIfOpen(show)) w->Timer1->setPeriod(3600 * 1000);
}

}
