#include "platform/Picture.h"

namespace platform {

Picture::Picture(int width, int height)
    : image_(width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage())
{
    if (!image_.isNull()) image_.fill(Qt::black);
}

Picture::Picture(QImage rgb)
    : image_(rgb.format() == QImage::Format_RGB32 || rgb.isNull() ? std::move(rgb)
                                                                  : rgb.convertToFormat(QImage::Format_RGB32))
{
}

QImage& Picture::mask(bool create)
{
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
    if (mask_.isNull() || mask_.size() != image_.size()) return image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(image_.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image_.height(); ++y) {
        const auto* c = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        const uchar* m = mask_.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image_.width(); ++x) {
            const int a = 255 - m[x];
            o[x] = qPremultiply(qRgba(qRed(c[x]), qGreen(c[x]), qBlue(c[x]), a));
        }
    }
    return out;
}

Picture Picture::fromArgb(const QImage& image)
{
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return Picture(image);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage rgb(argb.size(), QImage::Format_RGB32);
    QImage mask(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* c = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            c[x] = qRgb(qRed(s[x]), qGreen(s[x]), qBlue(s[x]));
            m[x] = uchar(255 - qAlpha(s[x]));
        }
    }
    Picture p(std::move(rgb));
    p.setMask(std::move(mask));
    return p;
}

}
