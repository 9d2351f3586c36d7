/*
 * Checks how the orientation of a photo is read from its Exif data, by three routes: the bytes of
 * a JPEG, a file, and the segment that decodeJpeg hands back. Valid values 1 to 8 must come
 * through in either byte order, and whatever cannot be read must give 1, the upright orientation.
 */
#include "platform/Exif.h"
#include "platform/Jpeg.h"

#include "support/JpegFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray smallJpeg()
{
    // Encoded once and then shared. Callers get a QByteArray by value, which copies itself when
    // changed, so a test can damage its bytes without affecting the others.
    static const QByteArray bytes = fixtures::makeJpeg(fixtures::flat(16, 16, Qt::gray));
    return bytes;
}

TEST(ExifOrientation, AllEightValuesInBothByteOrders)
{
    QTemporaryDir dir;
    for (const bool bigEndian : {false, true}) {
        for (int value = 1; value <= 8; ++value) {
            const QByteArray jpeg = fixtures::withExifOrientation(smallJpeg(), value, bigEndian);
            const std::string label = std::string(bigEndian ? "MM " : "II ") + std::to_string(value);
            EXPECT_EQ(exifOrientationOfJpeg(jpeg), value) << label;

            const QString path = dir.filePath(QString("o%1%2.jpg").arg(value).arg(bigEndian));
            ASSERT_TRUE(fixtures::writeFile(path, jpeg));
            EXPECT_EQ(exifOrientationOfFile(path), value) << label;

            // The decoder keeps the segment, so a photo is read once for both.
            JpegDecodeOptions options;
            options.keepExif = true;
            const auto decoded = decodeJpeg(jpeg, options);
            ASSERT_TRUE(decoded) << decoded.error;
            EXPECT_EQ(exifOrientationOfSegment(decoded.exif), value) << label;
        }
    }
}

TEST(ExifOrientation, MissingOrAbsurdGivesOne)
{
    QByteArray garbageAfterHeader = smallJpeg().left(2);
    const QByteArray junk = QByteArray("Exif\0\0", 6) + QByteArray(40, '\xA5');
    // Builds an APP1 segment right after the two-byte start marker. Its length field counts
    // itself, so it is 46 + 2 = 48, which fits the low byte and leaves the high byte 0.
    garbageAfterHeader += QByteArray("\xFF\xE1", 2) + char(0) + char(junk.size() + 2) + junk + smallJpeg().mid(2);
    QByteArray lyingLength = fixtures::withExifOrientation(smallJpeg(), 6);
    // After the start marker in bytes 0 and 1 and the segment marker in 2 and 3, bytes 4 and 5
    // hold the length, high byte first: 0xFFF0 is 65520.
    lyingLength[4] = char(0xFF);   // segment claims to run far past the file
    lyingLength[5] = char(0xF0);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no exif", smallJpeg()},
        {"value 0", fixtures::withExifOrientation(smallJpeg(), 0)},
        {"value 9", fixtures::withExifOrientation(smallJpeg(), 9, true)},
        {"value 65535", fixtures::withExifOrientation(smallJpeg(), 65535)},
        {"only in the thumbnail's IFD1", fixtures::withExifOrientation(smallJpeg(), 6, false, fixtures::ExifPlace::Ifd1Only)},
        {"only in IFD1, big endian", fixtures::withExifOrientation(smallJpeg(), 8, true, fixtures::ExifPlace::Ifd1Only)},
        {"garbage tiff block", garbageAfterHeader},
        {"segment longer than the file", lyingLength},
        {"cut inside the segment", fixtures::withExifOrientation(smallJpeg(), 6).left(20)},
        {"not a jpeg", QByteArray("Exif\0\0MM\0*", 10)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) EXPECT_EQ(exifOrientationOfJpeg(c.bytes), 1) << c.name;

    QTemporaryDir dir;
    EXPECT_EQ(exifOrientationOfFile(dir.filePath("missing.jpg")), 1);
    EXPECT_EQ(exifOrientationOfSegment(QByteArray("Exif\0\0", 6)), 1);
}

TEST(ExifOrientation, RandomSegmentsNeverCrash)
{
    // A fixed seed makes every run produce the same bytes, so a failure can be repeated.
    quint32 seed = 7;
    for (int round = 0; round < 2000; ++round) {
        QByteArray segment("Exif\0\0", 6);
        segment += (round % 2) ? "II*\0\x08\0\0\0" : "MM\0*\0\0\0\x08";
        // Runs from 0 to 299, so segments that end almost at once are tried as well as longer
        // ones.
        const int length = round % 300;
        for (int i = 0; i < length; ++i) {
            // The low bits of such a generator repeat after a short period, so the byte is taken
            // from higher up.
            seed = seed * 1103515245u + 12345u;
            segment.append(char(seed >> 16));
        }
        const int value = exifOrientationOfSegment(segment);
        ASSERT_TRUE(value >= 1 && value <= 8);
    }
}

}
