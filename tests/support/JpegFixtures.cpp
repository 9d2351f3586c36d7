/*
 * Makes test pictures, encodes them with libjpeg and edits the resulting bytes to imitate camera
 * files. Both JPEG makers go through encodeRows, which asks a callback for one RGB row at a time,
 * so a large picture need not exist in memory. The EXIF, extra-byte and claimed-size functions
 * splice or patch finished JPEG data. For orientation tests, storedForOrientation lays the corner
 * colours out as a camera would store them, and uprightProblem checks that a reader turned them
 * back.
 */
#include "JpegFixtures.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <jpeglib.h>

namespace fixtures {

QImage quadrants(int width, int height, QColor tl, QColor tr, QColor bl, QColor br)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // With an odd size the right and bottom quadrants get the extra pixel: 5 splits into 2 and 3.
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, tl);
    p.fillRect(hw, 0, width - hw, hh, tr);
    p.fillRect(0, hh, hw, height - hh, bl);
    p.fillRect(hw, hh, width - hw, height - hh, br);
    return image;
}

QImage flat(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage grainy(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The generator gives the same grain for the same seed; the alpha byte is forced to
        // opaque.
        for (int x = 0; x < width; ++x) line[x] = rng.generate() | 0xFF000000u;
    }
    return image;
}

namespace {

// Encodes width x height pixels whose rows (RGB888) come from rowAt, one at a time.
QByteArray encodeRows(int width, int height, JpegKind kind, int quality, const std::function<const uchar*(int y)>& rowAt)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr err {};
    // The standard error manager exits the process on a fatal error, so no failure is handled
    // below.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows one itself; it belongs to the caller, who
    // frees it at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    switch (kind) {
    case JpegKind::Grayscale:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::AdobeCmyk:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    default:
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
    }
    // The defaults depend on the input colour space, so it has to be set before, and quality and
    // progression after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Four bytes per pixel fit the widest kind, CMYK.
    std::vector<unsigned char> row(size_t(width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* in = rowAt(int(cinfo.next_scanline));
        for (int x = 0; x < width; ++x) {
            const int r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            switch (kind) {
            case JpegKind::Grayscale:
                row[x] = uchar(qGray(r, g, b));
                break;
            case JpegKind::AdobeCmyk: {
                // Ink from the colour, stored inverted as Adobe applications write CMYK.
                const int k = 255 - std::max({r, g, b});
                // Pure black would divide by zero, so it gets no coloured ink. For (220, 30, 30),
                // k is 35, c is 0 and m and y are 190 * 255 / 220 = 220; inverted, the pixel is
                // stored as 255, 35, 35, 220.
                const int c = k == 255 ? 0 : (255 - r - k) * 255 / (255 - k);
                const int m = k == 255 ? 0 : (255 - g - k) * 255 / (255 - k);
                const int y = k == 255 ? 0 : (255 - b - k) * 255 / (255 - k);
                row[4 * x] = uchar(255 - c);
                row[4 * x + 1] = uchar(255 - m);
                row[4 * x + 2] = uchar(255 - y);
                row[4 * x + 3] = uchar(255 - k);
                break;
            }
            default:
                row[3 * x] = uchar(r);
                row[3 * x + 1] = uchar(g);
                row[3 * x + 2] = uchar(b);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

}

QByteArray makeJpeg(const QImage& source, JpegKind kind, int quality)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    return encodeRows(image.width(), image.height(), kind, quality, [&](int y) { return image.constScanLine(y); });
}

QImage landscapeGradient(int width, int height, int y0, int rows)
{
    QImage image(width, std::max(rows, 0), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Positions count in the whole picture, so a strip equals the same rows of a full render.
        // In a height of 100, row 60 is in band 2 and gets blue 160.
        const int band = (y0 + y) * 4 / height;   // four bands of another blue, top to bottom
        for (int x = 0; x < width; ++x) {
            line[3 * x] = uchar(qint64(x) * 255 / std::max(width - 1, 1));
            line[3 * x + 1] = uchar(qint64(y0 + y) * 255 / std::max(height - 1, 1));
            line[3 * x + 2] = uchar(40 + 60 * band);
        }
    }
    return image;
}

QByteArray makeLargeJpeg(int width, int height)
{
    // Kept outside the callback, since the pointer it returns must stay valid until the row is
    // encoded.
    QImage row;
    return encodeRows(width, height, JpegKind::Baseline, 90, [&](int y) {
        row = landscapeGradient(width, height, y, 1);
        return row.constScanLine(0);
    });
}

namespace {

void put16(QByteArray& out, int v, bool big)
{
    // 0x0112 becomes 01 12 in big order and 12 01 in little.
    if (big) { out.append(char(v >> 8)); out.append(char(v)); }
    else { out.append(char(v)); out.append(char(v >> 8)); }
}

void put32(QByteArray& out, quint32 v, bool big)
{
    if (big) { put16(out, int(v >> 16), true); put16(out, int(v & 0xFFFF), true); }
    else { put16(out, int(v & 0xFFFF), false); put16(out, int(v >> 16), false); }
}

void putOrientationEntry(QByteArray& tiff, int value, bool big)
{
    put16(tiff, 0x0112, big);   // Orientation
    put16(tiff, 3, big);        // SHORT
    put32(tiff, 1, big);        // one value
    put16(tiff, value, big);    // left-aligned in the 4-byte value field
    put16(tiff, 0, big);
}

}

QByteArray withExifOrientation(const QByteArray& jpeg, int value, bool big, ExifPlace place)
{
    QByteArray tiff;
    tiff.append(big ? "MM" : "II", 2);
    put16(tiff, 42, big);
    put32(tiff, 8, big);   // IFD0 right after the header
    if (place == ExifPlace::Ifd0) {
        put16(tiff, 1, big);
        putOrientationEntry(tiff, value, big);
        put32(tiff, 0, big);
    } else {
        // IFD0 holds only ImageWidth; the orientation sits in IFD1, the thumbnail's.
        put16(tiff, 1, big);
        put16(tiff, 0x0100, big);
        put16(tiff, 3, big);
        put32(tiff, 1, big);
        put16(tiff, 64, big);
        put16(tiff, 0, big);
        // Offset of IFD1, which starts right after this field: 8 header bytes, 2 for the count and
        // 12 for the entry make 22, plus the field's own 4 gives 26.
        put32(tiff, quint32(tiff.size() + 4), big);
        put16(tiff, 1, big);
        putOrientationEntry(tiff, value, big);
        put32(tiff, 0, big);
    }
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment;
    segment.append(char(0xFF));
    segment.append(char(0xE1));
    // The segment length counts its own two bytes but not the marker, and is big-endian whatever
    // order the TIFF part uses.
    put16(segment, int(payload.size() + 2), true);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray withExtraneousBytes(const QByteArray& jpeg)
{
    // After the first segment (APP0 from libjpeg), before the next marker.
    const int length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    // SOI and the marker take 4 bytes, and the length counts itself: 16 puts the spot at 20.
    const int at = 4 + length;
    return jpeg.left(at) + QByteArray("\x00\x11\x22\x33", 4) + jpeg.mid(at);
}

QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height)
{
    QByteArray out = jpeg;
    // Looks for a baseline (C0) or progressive (C2) frame header. After the marker come two length
    // bytes and the precision, then height and width, high byte first. Without such a header the
    // data comes back unchanged.
    for (int i = 2; i + 9 < out.size(); ++i) {
        const uchar m = uchar(out[i + 1]);
        if (uchar(out[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            out[i + 5] = char(height >> 8);
            out[i + 6] = char(height);
            out[i + 7] = char(width >> 8);
            out[i + 8] = char(width);
            return out;
        }
    }
    return out;
}

namespace {

enum Corner { TL, TR, BL, BR };

// Which corner of the upright picture each EXIF orientation stores at its TL, TR, BL, BR (from the
// EXIF definition of the 0th row and 0th column), and whether the sides swap.
struct Stored {
    Corner at[4];
    bool swapped;
};
// Indexed by the EXIF value itself; entry 0 only fills the gap. For 6, an upright 400 x 300 is
// stored as 300 x 400 with the upright top right corner first.
const Stored kStoredAs[9] = {
    {},
    {{TL, TR, BL, BR}, false},
    {{TR, TL, BR, BL}, false},   // mirrored
    {{BR, BL, TR, TL}, false},   // upside down
    {{BL, BR, TL, TR}, false},   // upside down mirrored
    {{TL, BL, TR, BR}, true},    // on its side, mirrored (transposed)
    {{TR, BR, TL, BL}, true},    // camera turned clockwise: stored turned counter-clockwise
    {{BR, TR, BL, TL}, true},    // transverse
    {{BL, TL, BR, TR}, true},    // camera turned counter-clockwise
};

}

QImage storedForOrientation(int uprightW, int uprightH, int orientation)
{
    // Values outside 1 to 8 fall to the nearest end, so the empty entry is never used.
    const Stored& s = kStoredAs[std::clamp(orientation, 1, 8)];
    const int w = s.swapped ? uprightH : uprightW, h = s.swapped ? uprightW : uprightH;
    return quadrants(w, h, kUprightCorners[s.at[0]], kUprightCorners[s.at[1]], kUprightCorners[s.at[2]],
                     kUprightCorners[s.at[3]]);
}

QByteArray orientedPhoto(int uprightW, int uprightH, int orientation, JpegKind kind, bool bigEndian)
{
    QByteArray jpeg = makeJpeg(storedForOrientation(uprightW, uprightH, orientation), kind, 90);
    // Orientation 1 needs no turning and gets no EXIF segment.
    return orientation == 1 ? jpeg : withExifOrientation(jpeg, orientation, bigEndian);
}

std::string uprightProblem(const QImage& image, QRect area)
{
    const int qx = area.width() / 4, qy = area.height() / 4;
    // right() and bottom() are the last pixels inside: an area of 100 x 80 at the origin is
    // sampled at x 25 and 74, y 20 and 59.
    const QPoint centres[] = {{area.x() + qx, area.y() + qy}, {area.right() - qx, area.y() + qy},
                              {area.x() + qx, area.bottom() - qy}, {area.right() - qx, area.bottom() - qy}};
    std::string problem;
    for (int c = 0; c < 4; ++c) {
        const QColor got = sample(image, centres[c].x(), centres[c].y());
        if (!near(got, kUprightCorners[c]))
            problem += "corner " + std::to_string(c) + " is " + got.name().toStdString() + "; ";
    }
    return problem;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QColor sample(const QImage& image, int x, int y, int radius)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
        for (int xx = x - radius; xx <= x + radius; ++xx) {
            if (xx < 0 || yy < 0 || xx >= image.width() || yy >= image.height()) continue;
            const QRgb c = image.pixel(xx, yy);
            r += qRed(c); g += qGreen(c); b += qBlue(c); ++n;
        }
    // Pixels outside the image were skipped; if none was inside, the colour is invalid.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool near(QColor a, QColor b, int tolerance)
{
    // Each channel is compared by itself; all three must lie within the tolerance.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

}
