/*
 * Reads photo files into memory and decodes them upright. One template, readWhole, serves both
 * buffer types through the two grow overloads. readPhotoFile keeps the bytes with the size and
 * orientation found in them, and decodeUpright works from that result, so one read can serve
 * several decodes. A photo's error text doubles as its state: any text means there is no photo.
 */
#include "platform/PhotoFile.h"

#include "platform/Exif.h"
#include "platform/PlainFile.h"
#include "platform/Turn.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// QByteArray's resize returns nothing, so the size is compared; the other buffer reports success
// itself.
bool grow(QByteArray& bytes, qsizetype size)
{
    bytes.resize(size);
    return bytes.size() == size;
}
bool grow(LargeBlocks::Bytes& bytes, qsizetype size) { return bytes.resize(size); }

template <typename Bytes>
bool readWhole(const QString& path, Bytes& bytes, std::string* error)
{
    const FileHandle file = openRegularFile(path, error);
    if (!file) return false;
    struct stat st {};
    // Only a first guess: if fstat fails it is 0, and the loop starts with one byte and doubles
    // from there.
    const qsizetype expected = ::fstat(file.fd(), &st) == 0 ? qsizetype(st.st_size) : 0;
    // One byte more than expected, so that a file that grew meanwhile is read to its new end.
    qsizetype filled = 0;
    // For 1000 bytes the room is 1001: once the 1000 are in, the read for the spare byte returns 0
    // and ends the loop without growing. If that byte is filled too, the room becomes 2002.
    for (qsizetype room = expected + 1;; room *= 2) {
        if (!grow(bytes, room)) {
            if (error) *error = "Not enough memory for the photo.";
            return false;
        }
        while (filled < room) {
            const ssize_t n = ::read(file.fd(), bytes.data() + filled, size_t(room - filled));
            if (n < 0) {
                if (errno == EINTR) continue;
                if (error) *error = std::strerror(errno);
                return false;
            }
            // Only 0 means the end; a short read just goes round again. The cut drops the room
            // that was never filled.
            if (n == 0) {
                bytes.truncate(filled);
                return true;
            }
            filled += n;
        }
    }
}

}

std::optional<QByteArray> readFileBytes(const QString& path, std::string* error)
{
    QByteArray bytes;
    if (!readWhole(path, bytes, error)) return std::nullopt;
    return bytes;
}

std::optional<LargeBlocks::Bytes> readFileLarge(const QString& path, std::string* error)
{
    LargeBlocks::Bytes bytes;
    if (!readWhole(path, bytes, error)) return std::nullopt;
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
        // An empty size may come without a reason, and an empty error would make this count as a
        // photo.
        if (photo.error.empty()) photo.error = "The photo has no size.";
        return photo;
    }
    photo.bytes = std::move(*bytes);
    photo.storedSize = *size;
    // Reads photo.bytes, since the local buffer has been moved from by now.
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
    // The decoder works on pixels as stored, so the box is turned to match: for orientation 6, a
    // quarter turn, 800 by 600 is passed as 600 by 800.
    if (box.isValid()) options.scale.box = uprightSize(box, photo.orientation);
    JpegDecoded decoded = decodeJpeg(photo.bytes, options);
    if (!decoded) return decoded;
    // Done before the early return, so fullSize is in upright terms on both paths.
    decoded.fullSize = uprightSize(decoded.fullSize, photo.orientation);
    if (photo.orientation == 1) return decoded;
    decoded.picture = uprightFor(decoded.picture, photo.orientation);
    if (decoded.picture.isNull()) decoded.error = "The photo could not be turned upright.";
    return decoded;
}

}
