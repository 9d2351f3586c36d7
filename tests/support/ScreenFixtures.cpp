#include "support/ScreenFixtures.h"

#include <QImage>
#include <algorithm>

namespace fixtures {

platform::Picture solid(int width, int height, QColor colour)
{
    platform::Picture p(width, height);
    p.image().fill(colour);
    return p;
}

ScreenDecorations softShadows(int thickness)
{
    constexpr int length = 64;
    const int last = std::max(thickness - 1, 1);
    QImage right(thickness, length, QImage::Format_RGB32), lower(length, thickness, QImage::Format_RGB32),
        corner(thickness, thickness, QImage::Format_RGB32);
    for (int i = 0; i < thickness; ++i) {
        const int g = i * 255 / last;
        for (int j = 0; j < length; ++j) {
            right.setPixel(i, j, qRgb(g, g, g));
            lower.setPixel(j, i, qRgb(g, g, g));
        }
        for (int j = 0; j < thickness; ++j) {
            const int c = std::max(i, j) * 255 / last;
            corner.setPixel(i, j, qRgb(c, c, c));
        }
    }
    ScreenDecorations d;
    d.RightShadow = platform::Picture(right);
    d.LowerShadow = platform::Picture(lower);
    d.CornerShadow = platform::Picture(corner);
    d.TheShadowRight = solid(thickness, length, Qt::black);
    d.TheShadowLower = solid(length, thickness, Qt::black);
    d.TheShadowCorner = solid(thickness, thickness, Qt::black);
    QImage backing(64, 16, QImage::Format_ARGB32);
    backing.fill(qRgba(0, 0, 0, 170));
    d.TextBacking = platform::Picture::fromArgb(backing);
    return d;
}

}
