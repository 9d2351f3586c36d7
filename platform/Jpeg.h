#pragma once
#include "platform/Picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

namespace platform {

// Photos larger than this are refused from their header, before any pixel memory is allocated.
inline constexpr qint64 kMaxJpegPixels = 300'000'000;

// How small a decode may be. libjpeg can decode at M/8 of the full size (M = 1..8) almost for the
// price of the smaller picture; the decode picks the smallest M whose result is not below the
// request, so that the final resample only ever shrinks (or enlarges a photo smaller than asked).
struct JpegScaleRequest {
    int longSide = 0;   // > 0: the photo scaled to this long side must not be enlarged
    QSize box;          // valid: the photo fitted into this box must not be enlarged
    QSize stretchedTo;  // valid: the picture stretched over this size (aspect not kept) must not be
                        // enlarged in either direction
    // Nothing requested: full size.
    bool isFull() const { return longSide <= 0 && !box.isValid() && !stretchedTo.isValid(); }
};

struct JpegDecoded {
    Picture picture;       // null on failure; stored orientation, never turned by EXIF
    QSize fullSize;        // the size in the header, whatever scale was decoded
    int scaleEighths = 8;  // the picture is fullSize * scaleEighths / 8, rounded up
    QByteArray exif;       // the APP1 "Exif" payload when asked for (for platform/Exif.h)
    std::string error;     // why there is no picture

    explicit operator bool() const { return !picture.isNull(); }
};

struct JpegDecodeOptions {
    JpegScaleRequest scale;
    bool keepExif = false;
};

// Strict decode: a libjpeg error, corrupt entropy data or a premature end of data is a failure;
// benign warnings (extraneous bytes between markers, unknown JFIF revision) are not.
// Grayscale, CMYK/YCCK (Adobe-inverted or not) and progressive files decode to 32-bit colour.
JpegDecoded decodeJpeg(QByteArrayView bytes, const JpegDecodeOptions& options = {});
// The file is read into memory first (readFileBytes): one rewritten meanwhile is a failed decode.
JpegDecoded decodeJpegFile(const QString& path, const JpegDecodeOptions& options = {});

// The header's size, read without decoding any pixel; nothing when it is no JPEG.
std::optional<QSize> jpegSize(const QString& path, std::string* error = nullptr);
std::optional<QSize> jpegSize(QByteArrayView bytes, std::string* error = nullptr);

// The smallest M (1..8) such that full * M / 8 (rounded up, as libjpeg sizes it) is at least
// `needed` in both directions; 8 when even the full size is smaller.
int jpegScaleEighths(QSize full, QSize needed);
// The size below which a decode for the request must not go: the photo scaled to the long side,
// or fitted into the box, keeping its aspect; and as large as the stretch's size in each direction
// (within the full size). Invalid (meaning full size) when nothing is asked.
QSize jpegNeededSize(QSize full, const JpegScaleRequest& request);

// Baseline JFIF, 72 x 72 dots per inch, 4:2:0 below quality 90 and 4:4:4 from 90 on.
// quality is clamped to 0..100. Empty bytes / false with an error text on failure.
QByteArray encodeJpeg(const QImage& image, int quality, std::string* error = nullptr);
bool encodeJpegFile(const QImage& image, const QString& path, int quality, std::string* error = nullptr);

}
