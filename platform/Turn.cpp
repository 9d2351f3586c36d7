#include "platform/Turn.h"

#include <QTransform>

namespace platform {

namespace {

constexpr int kLongestSide = 32767;

Picture turned(const Picture& source, int degrees)
{
    if (source.isNull() || source.width() > kLongestSide || source.height() > kLongestSide) return {};
    const QTransform turn = QTransform().rotate(degrees);
    Picture out(source.image().transformed(turn));
    if (source.hasMask()) out.setMask(source.mask().transformed(turn));
    return out;
}

}

Picture turnClockwise(const Picture& source) { return turned(source, 90); }
Picture turnHalf(const Picture& source) { return turned(source, 180); }
Picture turnCounterClockwise(const Picture& source) { return turned(source, 270); }

}
