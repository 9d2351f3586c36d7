/*
 * Turns pictures through one shared angle helper and combines those turns with mirroring to set a
 * stored photo upright by its orientation number.
 */
#include "platform/Turn.h"

#include <QTransform>

namespace platform {

namespace {

constexpr int kLongestSide = 32767;

Picture turned(const Picture& source, int degrees)
{
    if (source.isNull() || source.width() > kLongestSide || source.height() > kLongestSide) return {};
    // Positive angles turn clockwise because y grows downwards, so 270 is the counter-clockwise
    // quarter turn.
    const QTransform turn = QTransform().rotate(degrees);
    Picture out(source.image().transformed(turn));
    if (source.hasMask()) out.setMask(source.mask().transformed(turn));
    return out;
}

}

Picture turnClockwise(const Picture& source) { return turned(source, 90); }
Picture turnHalf(const Picture& source) { return turned(source, 180); }
Picture turnCounterClockwise(const Picture& source) { return turned(source, 270); }

// Orientations 5 to 8 include a quarter turn, so the sides swap: 4000 x 3000 with orientation 6
// becomes 3000 x 4000.
QSize uprightSize(QSize stored, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

Picture uprightFor(const Picture& stored, int orientation)
{
    switch (orientation) {
    case 2: return Picture(stored.image().mirrored(true, false));
    case 3: return turnHalf(stored);
    case 4: return Picture(stored.image().mirrored(false, true));
    // The turn takes (x, y) to (h - 1 - y, x); mirroring across the new width h then gives (y, x).
    case 5: return Picture(turnClockwise(stored).image().mirrored(true, false));   // transpose
    case 6: return turnClockwise(stored);
    case 7: return Picture(turnClockwise(stored).image().mirrored(false, true));   // transverse
    case 8: return turnCounterClockwise(stored);
    default: return stored;
    }
}

}
