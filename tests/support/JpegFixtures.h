#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <string>

// Small JPEGs made by the tests themselves, written with libjpeg directly so that the code under
// test is not also the fixture's maker.
namespace fixtures {

enum class JpegKind { Baseline, Progressive, Grayscale, AdobeCmyk };

// A picture of four flat quadrants, TL, TR, BL, BR.
QImage quadrants(int width, int height, QColor tl, QColor tr, QColor bl, QColor br);
QImage flat(int width, int height, QColor colour);
// Grain all over: a large file whose decode takes a while, and a large proxy.
QImage grainy(int width, int height, quint32 seed);

QByteArray makeJpeg(const QImage& image, JpegKind kind = JpegKind::Baseline, int quality = 95);

// Rows y0 .. y0 + rows - 1 of a width x height picture that changes smoothly everywhere (red across,
// green down) but for four bands of another blue: scaled any way, it should look the same.
QImage landscapeGradient(int width, int height, int y0, int rows);
// That picture as a JPEG of any size, made row by row: no picture of its size is held on the way.
QByteArray makeLargeJpeg(int width, int height);

enum class ExifPlace { Ifd0, Ifd1Only };
// The JPEG with an APP1 EXIF segment right after SOI holding Orientation = value (a SHORT),
// in Intel ("II") or Motorola ("MM") byte order.
QByteArray withExifOrientation(const QByteArray& jpeg, int value, bool bigEndian = false,
                               ExifPlace place = ExifPlace::Ifd0);
// Garbage bytes between two markers, as some cameras write them.
QByteArray withExtraneousBytes(const QByteArray& jpeg);
// The frame header patched to claim another size; the data stays that of the small picture.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);

// A camera photo whose upright picture is uprightW x uprightH in four flat quadrants of
// kUprightCorners (TL, TR, BL, BR), stored as a camera stores it for the EXIF orientation 1..8 and
// carrying that orientation (Intel or Motorola byte order).
inline const QColor kUprightCorners[4] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 210),
                                           QColor(250, 250, 250)};
QImage storedForOrientation(int uprightW, int uprightH, int orientation);
QByteArray orientedPhoto(int uprightW, int uprightH, int orientation, JpegKind kind = JpegKind::Baseline,
                         bool bigEndian = false);
// Empty when the part `area` of the image shows the four corners upright (sampled at the centres
// of its quarters); else what is wrong.
std::string uprightProblem(const QImage& image, QRect area);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Mean colour of a small square around (x, y), to check colours through JPEG loss.
QColor sample(const QImage& image, int x, int y, int radius = 2);
bool near(QColor a, QColor b, int tolerance = 40);

}
