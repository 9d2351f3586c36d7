#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Screens.h"

// The running show's decisions, free of any window.

// Where a step of `step` from `index` lands in a list whose upper bound is `upperBound`: past the
// end is 0, before the start is the upper bound (the wrap is not modular).
int steppedIndex(int index, int step, int upperBound);

// Where the screen before a grid screen starts, for screens of pageSize photos, the photos lying at
// firstPhoto to upperBound (after the list's empty entry while it has one). A screen is preceded by
// the pageSize photos before it, the first screen by the last one: the one Next shows last before it
// wraps, which begins at a whole number of screens from the first photo and may hold fewer.
int pageBackIndex(int pageStart, int pageSize, int firstPhoto, int upperBound);

// What a slide tick does.
enum class TickBranch {
    Holding,    // the list is empty: the holding picture
    Feature,    // the first new arrival alone
    Step,       // the next step of the list
};
TickBranch tickBranch(int listSize, int arrivals, bool featurePhoto);

// The slide interval in seconds from the operator's field (lenient parse), kept to 1..10.
int slideSeconds(std::string_view intervalText);
int slideSeconds(double seconds);

// The screen of a 1-based monitor number; the main screen when no screen has that number.
std::optional<platform::ScreenRect> monitorScreen(int monitor);

// Where a show placed on a monitor goes when the screens change: that monitor wherever it now lies,
// the main screen while it is unplugged; none without any screen.
std::optional<platform::ScreenRect> showScreen(const platform::ScreenIdentity& monitor,
                                               const std::vector<platform::ScreenIdentity>& screens);
