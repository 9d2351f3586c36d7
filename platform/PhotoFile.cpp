#include "platform/PhotoFile.h"

#include "platform/Exif.h"
#include "platform/Turn.h"

#include <QFile>

namespace platform {

std::optional<QByteArray> readFileBytes(const QString& path, std::string* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString().toStdString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString().toStdString();
        return std::nullopt;
    }
    return bytes;
}

QSize PhotoFile::uprightSize() const
{
    return platform::uprightSize(storedSize, orientation);
}

PhotoFile readPhotoFile(const QString& path)
{
    PhotoFile photo;
    std::optional<QByteArray> bytes = readFileBytes(path, &photo.error);
    if (!bytes) return photo;
    const std::optional<QSize> size = jpegSize(QByteArrayView(*bytes), &photo.error);
    if (!size || size->isEmpty()) {
        if (photo.error.empty()) photo.error = "The photo has no size.";
        return photo;
    }
    photo.bytes = std::move(*bytes);
    photo.storedSize = *size;
    photo.orientation = exifOrientationOfJpeg(photo.bytes);
    return photo;
}

JpegDecoded decodeUpright(const PhotoFile& photo, QSize box)
{
    if (!photo) {
        JpegDecoded failed;
        failed.error = photo.error;
        return failed;
    }
    JpegDecodeOptions options;
    if (box.isValid()) options.scale.box = uprightSize(box, photo.orientation);
    JpegDecoded decoded = decodeJpeg(photo.bytes, options);
    if (!decoded) return decoded;
    decoded.fullSize = uprightSize(decoded.fullSize, photo.orientation);
    if (photo.orientation == 1) return decoded;
    decoded.picture = uprightFor(decoded.picture, photo.orientation);
    if (decoded.picture.isNull()) decoded.error = "The photo could not be turned upright.";
    return decoded;
}

}
