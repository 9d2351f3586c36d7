/*
 * Keeps colour and transparency as two images and converts between that pair and a single ARGB
 * image. The constructor and setMask bring what they are given to 32-bit RGB and 8-bit grey, which
 * lets the row loops read scan lines as whole pixels and single bytes. toArgb joins the two
 * through premultiplyRow, and fromArgb splits them again; the mask is the inverse of alpha in both
 * directions.
 */
#include "platform/Picture.h"

#include <cstdint>

namespace platform {

namespace {

// One channel of qPremultiply: v * a and every step after it fit in 16 bits, so the compiler can
// work on eight or sixteen channels at once.
inline uint32_t premultipliedChannel(uint32_t colour, uint16_t a, int shift)
{
    // Divides by 255 with rounding, using shifts only. Colour 200 at alpha 128: t is 25600, plus
    // 100 plus 128 makes 25828, and the high byte is 100. The largest sum, 65025 + 254 + 128 =
    // 65407, still fits in 16 bits.
    const uint16_t t = uint16_t((colour >> shift) & 0xFFu) * a;
    return uint32_t(uint16_t(t + (t >> 8) + 0x80u) >> 8) << shift;
}

// Colour and mask of one row as premultiplied ARGB, alpha = 255 - mask; the same as qPremultiply.
// Blocks of eight pixels with a fixed count are vectorised even at -O2.
__attribute__((target_clones("avx2", "default")))
void premultiplyRow(const QRgb* __restrict colour, const uchar* __restrict mask, QRgb* __restrict out, int width)
{
    auto pixel = [&](int x) {
        const uint32_t c = colour[x];
        const uint16_t a = uint16_t(255 - mask[x]);
        return uint32_t(a) << 24 | premultipliedChannel(c, a, 16) | premultipliedChannel(c, a, 8) |
               premultipliedChannel(c, a, 0);
    };
    constexpr int kBlock = 8;
    int x = 0;
    // A width of 19 takes two blocks of eight here and leaves three pixels to the loop below.
    for (; x + kBlock <= width; x += kBlock)
        for (int k = 0; k < kBlock; ++k) out[x + k] = pixel(x + k);
    for (; x < width; ++x) out[x] = pixel(x);
}

}

Picture::Picture(int width, int height)
    : image_(width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage())
{
    // A new QImage holds undefined pixels until it is filled.
    if (!image_.isNull()) image_.fill(Qt::black);
}

Picture::Picture(QImage rgb)
    : image_(rgb.format() == QImage::Format_RGB32 || rgb.isNull() ? std::move(rgb)
                                                                  : rgb.convertToFormat(QImage::Format_RGB32))
{
}

QImage& Picture::mask(bool create)
{
    // A picture without an image gets no mask, as there is no size to give it; the caller then
    // receives the null mask.
    if (mask_.isNull() && create && !image_.isNull()) {
        mask_ = QImage(image_.size(), QImage::Format_Grayscale8);
        mask_.fill(0);
    }
    return mask_;
}

void Picture::setMask(QImage grey)
{
    mask_ = grey.isNull() || grey.format() == QImage::Format_Grayscale8 ? std::move(grey)
                                                                        : grey.convertToFormat(QImage::Format_Grayscale8);
}

Picture Picture::maskPicture() const
{
    if (mask_.isNull()) return {};
    return Picture(mask_.convertToFormat(QImage::Format_RGB32));
}

QImage Picture::toArgb() const
{
    if (image_.isNull()) return {};
    // A mask of another size cannot be paired row by row, so it is ignored and the picture comes
    // out opaque.
    if (mask_.isNull() || mask_.size() != image_.size()) return image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(image_.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = image_.width(), height = image_.height();
    for (int y = 0; y < height; ++y) {
        const auto* c = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        const uchar* m = mask_.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        premultiplyRow(c, m, o, width);
    }
    return out;
}

Picture Picture::fromArgb(const QImage& image)
{
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return Picture(image);
    // Not premultiplied, so the colours come out at full strength; left premultiplied, they would
    // be darkened a second time by toArgb.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage rgb(argb.size(), QImage::Format_RGB32);
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* c = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // qRgb sets the top byte to 255, as Format_RGB32 expects. The alpha goes only into the
            // mask: alpha 64 is stored as 191.
            c[x] = qRgb(qRed(s[x]), qGreen(s[x]), qBlue(s[x]));
            m[x] = uchar(255 - qAlpha(s[x]));
        }
    }
    Picture p(std::move(rgb));
    p.setMask(std::move(mask));
    return p;
}

}
