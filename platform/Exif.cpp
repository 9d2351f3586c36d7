/*
 * Finds the EXIF block among a JPEG's leading markers and has libexif read the orientation from
 * it. The file and memory entry points differ only in the read callback they give the marker walk;
 * both pass the segment found to the same parser. Data that is missing, cut short or malformed
 * ends in orientation 1.
 */
#include "platform/Exif.h"

#include "platform/PlainFile.h"

#include <QFile>

#include <cstring>
#include <libexif/exif-data.h>

namespace platform {
namespace {

// The terminating zero makes this array seven bytes long, so comparisons name the six that count.
constexpr char kExifHeader[] = "Exif\0\0";

// Walks the markers before the first scan and gives the APP1 payload that holds EXIF.
// `read(offset, length)` returns fewer bytes than asked at the end of the data.
template <typename Read>
QByteArray findExifSegment(Read read)
{
    QByteArray head = read(0, 2);
    if (head.size() < 2 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8) return {};
    qint64 pos = 2;
    // The bound also counts fill bytes, so a long run of 0xFF can't keep the walk going.
    for (int markers = 0; markers < 1000; ++markers) {
        QByteArray m = read(pos, 4);
        if (m.size() < 4 || uchar(m[0]) != 0xFF) return {};
        const uchar marker = uchar(m[1]);
        if (marker == 0xFF) { ++pos; continue; }   // fill byte
        if (marker == 0xDA || marker == 0xD9) return {};
        // These markers stand alone without a length field, so only their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { pos += 2; continue; }
        // The big-endian length includes its own two bytes: 0x00 0x10 is 16, so 14 payload bytes
        // follow and the next marker is 18 bytes on.
        const int length = (uchar(m[2]) << 8) | uchar(m[3]);
        if (length < 2) return {};
        // APP1 may hold other data such as XMP, so a segment without the EXIF header is passed
        // over and the walk goes on. Length 8 is the two length bytes plus that six-byte header.
        if (marker == 0xE1 && length >= 8) {
            QByteArray payload = read(pos + 4, length - 2);
            if (payload.size() == length - 2 && std::memcmp(payload.constData(), kExifHeader, 6) == 0) return payload;
        }
        pos += 2 + length;
    }
    return {};
}

}

int exifOrientationOfSegment(QByteArrayView segment)
{
    // 14 bytes are the six of the header and the eight of a TIFF header, the least that can be
    // parsed.
    if (segment.size() < 14 || std::memcmp(segment.data(), kExifHeader, 6) != 0) return 1;
    ExifData* data = exif_data_new();
    if (!data) return 1;
    // Read what is there; libexif must not add or "fix" entries of its own.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(segment.data()), unsigned(segment.size()));
    int orientation = 1;
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        // Multi-byte values are stored in the byte order the TIFF block declares, not the
        // machine's.
        const ExifByteOrder order = exif_data_get_byte_order(data);
        int value = 0;
        if (entry->components >= 1 && entry->data) {
            if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2) value = exif_get_short(entry->data, order);
            else if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4) {
                const ExifLong v = exif_get_long(entry->data, order);
                // Compared while still unsigned, so a huge value becomes 0 instead of wrapping in
                // the conversion to int.
                value = v <= 8 ? int(v) : 0;
            }
            else if (entry->format == EXIF_FORMAT_BYTE && entry->size >= 1) value = entry->data[0];
        }
        if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(data);
    return orientation;
}

int exifOrientationOfJpeg(QByteArrayView jpeg)
{
    const QByteArray segment = findExifSegment([&](qint64 offset, qint64 length) {
        if (offset >= jpeg.size()) return QByteArray();
        // The length is cut to what is left because sliced requires a range inside the data; the
        // walk takes a short result as the end.
        return jpeg.sliced(offset, std::min<qint64>(length, jpeg.size() - offset)).toByteArray();
    });
    return exifOrientationOfSegment(segment);
}

int exifOrientationOfFile(const QString& path)
{
    const FileHandle handle = openRegularFile(path);
    QFile file;
    // The FileHandle keeps ownership of the descriptor; without DontCloseHandle QFile would close
    // it as well.
    if (!handle || !file.open(handle.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return 1;
    const QByteArray segment = findExifSegment([&](qint64 offset, qint64 length) {
        if (!file.seek(offset)) return QByteArray();
        return file.read(length);
    });
    return exifOrientationOfSegment(segment);
}

}
