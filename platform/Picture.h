#pragma once
#include <QImage>

namespace platform {

// The framework's picture: 32-bit colour plus an optional 8-bit grey mask
// (mask value 0 = black = opaque, 255 = white = transparent, grey = partial).
// A value type over implicitly shared QImages, so copies are cheap; a default one is "no picture".
class Picture {
public:
    Picture() = default;
    Picture(int width, int height);      // black, opaque, no mask
    explicit Picture(QImage rgb);        // converted to Format_RGB32 when needed

    bool isNull() const { return image_.isNull(); }
    explicit operator bool() const { return !isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    QImage& image() { return image_; }              // Format_RGB32
    const QImage& image() const { return image_; }

    bool hasMask() const { return !mask_.isNull(); }
    // The mask, created all black (opaque) at the picture's size on first use when create is true.
    QImage& mask(bool create = true);               // Format_Grayscale8
    const QImage& mask() const { return mask_; }    // null when there is none
    void setMask(QImage grey);
    void clearMask() { mask_ = QImage(); }

    // The mask as a picture of its own (grey colour, no mask), for drawing one mask into another;
    // no picture when there is no mask.
    Picture maskPicture() const;

    // Colour and mask as one premultiplied ARGB image (alpha = 255 - mask), for display and export.
    QImage toArgb() const;
    // The reverse: an image with an alpha channel gets a mask, one without stays unmasked.
    static Picture fromArgb(const QImage& image);

private:
    QImage image_;
    QImage mask_;
};

}
