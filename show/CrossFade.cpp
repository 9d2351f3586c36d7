/*
 * Works out which fade frame is due from elapsed time, blends that frame from two screens of one
 * size, and separately turns pictures by right angles.
 */
#include "show/CrossFade.h"

#include <algorithm>

#include "platform/Blend.h"
#include "platform/Graphics.h"
#include "platform/Turn.h"

int crossFadeFrameDue(int next, std::chrono::steady_clock::duration since)
{
    // The division drops part periods and frame 0 is due after one full period, hence the minus 1:
    // at 95 ms, 95 / 30 is 3, so frame 2 is due. A larger next wins, and the clamp holds the
    // result within 0 to 10.
    const long long due = since / kCrossFadeFramePeriod - 1;
    return int(std::clamp<long long>(std::max<long long>(next, due), 0, kCrossFadeFrames - 1));
}

platform::Picture crossFadeStart(const platform::Picture& newer, const platform::Picture& older)
{
    if (newer.isNull() || older.isNull() || (older.width() == newer.width() && older.height() == newer.height()))
        return older;
    platform::Picture scaled(newer.width(), newer.height());
    platform::Graphics(scaled).DrawPicture(older, 0, 0, newer.width(), newer.height(), 0, 0, older.width(), older.height());
    return scaled;
}

platform::Picture crossFadeFrame(const platform::Picture& newer, const platform::Picture& older, int i)
{
    if (newer.isNull() || older.isNull()) return newer;
    const double a = i >= kCrossFadeFrames - 1 ? 1.0 : i * 0.1;
    const double b = 1.0 - a;
    // An older screen already passed through crossFadeStart has the newer one's size and comes
    // back unscaled.
    return platform::Blend(newer, a, crossFadeStart(newer, older), b);
}

platform::Picture RotateImage(const platform::Picture& picture, int degrees)
{
    switch (degrees) {
    case 90: return platform::turnClockwise(picture);
    case 180: return platform::turnHalf(picture);
    case 270: return platform::turnCounterClockwise(picture);
    default: return picture;
    }
}
