#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Small JPEGs made by the tests themselves, written with libjpeg directly so that the code under
// test is not also the fixture's maker.
namespace fixtures {

enum class JpegKind { Baseline, Progressive, Grayscale, AdobeCmyk };

// A picture of four flat quadrants, TL, TR, BL, BR.
QImage quadrants(int width, int height, QColor tl, QColor tr, QColor bl, QColor br);
QImage flat(int width, int height, QColor colour);

QByteArray makeJpeg(const QImage& image, JpegKind kind = JpegKind::Baseline, int quality = 95);

enum class ExifPlace { Ifd0, Ifd1Only };
// The JPEG with an APP1 EXIF segment right after SOI holding Orientation = value (a SHORT),
// in Intel ("II") or Motorola ("MM") byte order.
QByteArray withExifOrientation(const QByteArray& jpeg, int value, bool bigEndian = false,
                               ExifPlace place = ExifPlace::Ifd0);
// Garbage bytes between two markers, as some cameras write them.
QByteArray withExtraneousBytes(const QByteArray& jpeg);
// The frame header patched to claim another size; the data stays that of the small picture.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Mean colour of a small square around (x, y), to check colours through JPEG loss.
QColor sample(const QImage& image, int x, int y, int radius = 2);
bool near(QColor a, QColor b, int tolerance = 40);

}
