/*
 * Works out the running show's choices from the arguments passed in: the next index, the start of
 * the grid screen before, what a tick shows, the slide interval and the screen to use. No state is
 * kept here, so callers pass the current list bounds each time.
 */
#include "show/ShowSteps.h"

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"

int steppedIndex(int index, int step, int upperBound)
{
    // Widened first, so that index + step cannot overflow an int.
    const long long moved = static_cast<long long>(index) + step;
    if (moved > upperBound) return 0;
    if (moved < 0) return upperBound;
    return static_cast<int>(moved);
}

int pageBackIndex(int pageStart, int pageSize, int firstPhoto, int upperBound)
{
    if (upperBound <= firstPhoto) return std::max(upperBound, 0);
    const long long size = std::max(pageSize, 1);
    // A screen less than a screen's worth after the first photo is preceded by the first screen.
    if (pageStart > firstPhoto && pageStart <= upperBound)
        return static_cast<int>(std::max<long long>(firstPhoto, pageStart - size));
    // With photos at 1 to 10 and size 4, 9 / 4 * 4 is 8, so the last screen starts at 9 and holds
    // two photos.
    return static_cast<int>(firstPhoto + (upperBound - firstPhoto) / size * size);
}

TickBranch tickBranch(int listSize, int arrivals, bool featurePhoto)
{
    if (listSize <= 0) return TickBranch::Holding;
    if (arrivals > 0 && featurePhoto) return TickBranch::Feature;
    return TickBranch::Step;
}

int slideSeconds(double seconds)
{
    // NaN is caught before the conversion and clamp.
    if (std::isnan(seconds)) return 1;
    return std::clamp(platform::whole(seconds), 1, 10);
}

int slideSeconds(std::string_view intervalText) { return slideSeconds(platform::Val(intervalText)); }

std::optional<platform::ScreenRect> monitorScreen(int monitor)
{
    if (auto screen = platform::Screen(monitor - 1)) return screen;
    return platform::Screen(0);
}

std::optional<platform::ScreenRect> showScreen(const platform::ScreenIdentity& monitor,
                                               const std::vector<platform::ScreenIdentity>& screens)
{
    if (screens.empty()) return std::nullopt;
    const int at = platform::FindScreen(screens, monitor);
    return screens[static_cast<size_t>(at >= 0 ? at : 0)].Rect;
}
