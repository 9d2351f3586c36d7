/*
 * Converts between PNG bytes and Picture, reading through libpng and writing through Qt's image
 * writer. Decoding pulls the bytes through a callback and has libpng write its rows straight into
 * a QImage, which then becomes the Picture. Any libpng error jumps back to the setjmp in
 * decodePng, where success and failure share one cleanup. Writing a file encodes in memory first.
 */
#include "platform/Png.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace platform {

namespace {

struct Reader {
    std::string_view bytes;
    size_t offset = 0;
};

// The offset never passes the end, so the subtraction cannot wrap, whereas adding count to offset
// could overflow. With 100 bytes and offset 96, a request for 8 fails before anything is copied.
void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > r->bytes.size() - r->offset) png_error(png, "truncated");
    std::memcpy(out, r->bytes.data() + r->offset, count);
    r->offset += count;
}

void quietWarning(png_structp, png_const_charp) {}

// libpng requires that an error handler never returns; the 1 makes setjmp yield nonzero, which
// skips the decoding block.
void failOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

constexpr png_uint_32 kLongestSide = 32767;

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "rows are read as BGRA, QImage's 32-bit layout on little-endian");

}

Picture decodePng(std::string_view bytes)
{
    // The size is tested first because the signature check reads 8 bytes. These are not consumed:
    // the reader starts at offset 0 and libpng reads them again.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, quietWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    Reader reader{bytes};
    // Declared before setjmp so that a longjmp out of libpng leaves them in a defined state.
    std::vector<png_bytep> rows;
    QImage argb;
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readBytes);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        if (w == 0 || h == 0 || w > kLongestSide || h > kLongestSide) png_error(png, "size");
        const int colourType = png_get_color_type(png, info);
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        // Expand everything to 8-bit BGRA in memory order, which is QImage's ARGB32 on little-endian.
        png_set_expand(png);
        png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        // Pixels without alpha get an opaque fourth byte; a tRNS chunk has already been expanded
        // to alpha, so it needs no filler.
        if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The rows go directly into the image, so their length must match its 32-bit pixels: a
        // width of 10 needs exactly 40 bytes.
        if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
        argb = QImage(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (argb.isNull()) png_error(png, "memory");
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = argb.scanLine(int(y));
        png_read_image(png, rows.data());
        // Reads on to the end chunk, so data cut off after the last row still counts as damaged.
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return {};
    return Picture::fromArgb(argb);
}

std::string encodePng(const Picture& picture)
{
    if (picture.isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = picture.hasMask() ? picture.toArgb().convertToFormat(QImage::Format_ARGB32) : picture.image();
    if (!image.save(&buffer, "PNG")) return {};
    return out.toStdString();
}

bool writePng(const Picture& picture, const std::string& path)
{
    const std::string bytes = encodePng(picture);
    // Stops before the file is opened, since opening truncates whatever it held.
    if (bytes.empty()) return false;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool written = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    // QFile buffers its writes, so a failure may show only at the flush.
    return file.flush() && written;
}

}
