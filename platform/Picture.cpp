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

}
