/*
 * Makes the pictures the screen tests draw with, and finds a framed photo again on a screenshot.
 * framedPhoto and framedPhotoOn belong together: the thresholds of the second fit the colours the
 * first paints, so change both at once.
 */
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
    // At least 1, so that a thickness of 1 gives one black pixel and no division by zero.
    const int last = std::max(thickness - 1, 1);
    QImage right(thickness, length, QImage::Format_RGB32), lower(length, thickness, QImage::Format_RGB32),
        corner(thickness, thickness, QImage::Format_RGB32);
    for (int i = 0; i < thickness; ++i) {
        // A thickness of 5 gives the greys 0, 63, 127, 191 and 255.
        const int g = i * 255 / last;
        for (int j = 0; j < length; ++j) {
            right.setPixel(i, j, qRgb(g, g, g));
            lower.setPixel(j, i, qRgb(g, g, g));
        }
        for (int j = 0; j < thickness; ++j) {
            // The larger offset decides, so the corner's first row and column carry the same greys
            // as the strips they meet.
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

QImage framedPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(qRgb(200, 0, 0));
    // A 1200 x 800 photo gets blue bands of 60 pixels and yellow ones of 40.
    const int side = std::max(width / 20, 1), band = std::max(height / 20, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Tested first, so the corners are yellow and blue is left to the rows between.
            if (y < band || y >= height - band)
                photo.setPixel(x, y, qRgb(200, 200, 0));
            else if (x < side || x >= width - side)
                photo.setPixel(x, y, qRgb(0, 0, 200));
        }
    return photo;
}

FramedPhotoSeen framedPhotoOn(const QImage& screen)
{
    auto onPhoto = [](QRgb p) { return qRed(p) > 100 || qBlue(p) > 100; };
    FramedPhotoSeen seen;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (onPhoto(screen.pixel(x, y))) seen.area |= QRect(x, y, 1, 1);
    // Without a photo there is no pixel to sample, and whole stays false.
    if (seen.area.isEmpty()) return seen;
    auto blue = [](QRgb p) { return qBlue(p) > 100 && qRed(p) < 100 && qGreen(p) < 100; };
    auto yellow = [](QRgb p) { return qRed(p) > 100 && qGreen(p) > 100 && qBlue(p) < 100; };
    const QRect& a = seen.area;
    // An eighth in, 150 of 1200 pixels, keeps the yellow samples left of a centred caption.
    const int middle = a.top() + a.height() / 2, clear = a.left() + a.width() / 8;
    seen.whole = blue(screen.pixel(a.left(), middle)) && blue(screen.pixel(a.right(), middle))
                 && yellow(screen.pixel(clear, a.top())) && yellow(screen.pixel(clear, a.bottom()));
    return seen;
}

}
