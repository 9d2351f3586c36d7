/*
 * Decodes JPEG data into pictures, reads its dimensions alone, and encodes images, all through
 * libjpeg. Decoding a file loads it whole first, while the size query streams only as far as the
 * header. libjpeg reports fatal errors through a callback that must not return, so each operation
 * sets a jump point and the callback jumps there with the message stored. The decoding scale is
 * chosen between reading the header and starting decompression, so a small request needs less
 * memory than the full photo.
 */
#include "platform/Jpeg.h"

#include "platform/LargeBlocks.h"
#include "platform/PhotoFile.h"
#include "platform/PlainFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace platform {
namespace {

// pub must stay the first member: the callbacks cast libjpeg's pointer to it back to the whole
// struct.
struct StrictErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    std::string message;
};

// Formatting needs cinfo, which the code at the jump point destroys, so the text is made and
// stored before the jump.
void failWithMessage(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<StrictErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    err->message = text;
    longjmp(err->jump, 1);
}

// Warnings that camera and editor files carry routinely and that leave the pixels intact.
bool isBenignWarning(int code)
{
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR
        || code == JWRN_BOGUS_ICC;
}

// libjpeg passes level -1 for a warning and 0 or more for trace messages, which are dropped here.
void emitMessage(j_common_ptr cinfo, int level)
{
    // Every other warning means damaged or missing data: libjpeg would pad the picture with grey.
    if (level < 0 && !isBenignWarning(cinfo->err->msg_code)) failWithMessage(cinfo);
}

// jpeg_std_error fills in every default handler, so the replacements follow it. Both must be in
// place before jpeg_create_decompress, which can itself fail through error_exit.
void installStrictErrors(jpeg_decompress_struct& cinfo, StrictErrorManager& err)
{
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = failWithMessage;
    err.pub.emit_message = emitMessage;
}

// Multiplied in 64 bits: 65500 x 65500 is 4,290,250,000, which a 32-bit int cannot hold.
bool tooLarge(const jpeg_decompress_struct& cinfo)
{
    return qint64(cinfo.image_width) * qint64(cinfo.image_height) > kMaxJpegPixels;
}

std::string tooLargeText(const jpeg_decompress_struct& cinfo)
{
    return "The photo is " + std::to_string(cinfo.image_width) + " x " + std::to_string(cinfo.image_height)
        + " pixels; more than 300 megapixels are refused.";
}

// QImage::Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr J_COLOR_SPACE kNativeRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Each output channel is its inverted ink scaled by inverted black. Inverted c = 200 and k = 128
// give red 200 * 128 / 255 = 100; plain c = 55 and k = 127 are first flipped to those same values.
void cmykRowToRgb32(const uchar* in, QRgb* out, int width, bool adobeInverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!adobeInverted) {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        // Stored inverted (as Adobe writes it): 255 means no ink.
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// Follows libjpeg's required order: error handlers, source, marker saving, header, output
// settings, rows. The bytes must stay alive until the end, because jpeg_mem_src reads them in
// place.
JpegDecoded decodeFromSource(const QByteArrayView bytes, const JpegDecodeOptions& options)
{
    JpegDecoded result;
    jpeg_decompress_struct cinfo {};
    StrictErrorManager err;
    installStrictErrors(cinfo, err);
    // Declared before setjmp so that the longjmp path can release it.
    QImage* volatile image = nullptr;
    uchar* volatile cmykRow = nullptr;
    // setjmp returns 0 at first and 1 after a jump. The two pointers are volatile because an
    // ordinary local changed after setjmp has no reliable value after the jump; while still null,
    // deleting them does nothing.
    if (setjmp(err.jump)) {
        delete image;
        delete[] cmykRow;
        jpeg_destroy_decompress(&cinfo);
        result.picture = Picture();
        result.error = err.message.empty() ? std::string("The JPEG data is damaged.") : err.message;
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // Must precede jpeg_read_header, which otherwise skips these segments. The limit 0xFFFF keeps
    // even the longest segment whole.
    if (options.keepExif) jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    result.fullSize = QSize(int(cinfo.image_width), int(cinfo.image_height));
    // Decided from the header alone, before memory for the pixels is requested.
    if (tooLarge(cinfo)) {
        result.error = tooLargeText(cinfo);
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    if (options.keepExif) {
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
            // APP1 segments can hold other data such as XMP, so the prefix decides and the first
            // match wins. The copy keeps the prefix and is needed because the marker list is freed
            // with cinfo.
            if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
                result.exif = QByteArray(reinterpret_cast<const char*>(m->data), int(m->data_length));
                break;
            }
        }
    }

    // libjpeg turns YCCK into CMYK but neither into RGB, so these files are converted row by row
    // below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : kNativeRgb32;
    // Must be set before jpeg_start_decompress, which derives output_width and output_height from
    // it.
    cinfo.scale_num = unsigned(jpegScaleEighths(result.fullSize, jpegNeededSize(result.fullSize, options.scale)));
    cinfo.scale_denom = 8;
    result.scaleEighths = int(cinfo.scale_num);
    jpeg_start_decompress(&cinfo);

    image = new QImage(
        LargeBlocks::newImage(QSize(int(cinfo.output_width), int(cinfo.output_height)), QImage::Format_RGB32));
    if (image->isNull()) {
        err.message = "Not enough memory for the photo.";
        longjmp(err.jump, 1);
    }
    if (cmyk) cmykRow = new uchar[size_t(cinfo.output_width) * 4];
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before reading, since jpeg_read_scanlines advances output_scanline and the CMYK
        // conversion still needs this row's number.
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow : image->scanLine(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk)
            cmykRowToRgb32(cmykRow, reinterpret_cast<QRgb*>(image->scanLine(y)), int(cinfo.output_width),
                           cinfo.saw_Adobe_marker);
    }
    // Reads up to the end marker, so a file cut short after its last scanline also fails.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] cmykRow;
    result.picture = Picture(std::move(*image));
    delete image;
    return result;
}

// Reads from file when it is not null, otherwise from bytes. It stops after the header, so damage
// in the pixel data does not show here.
std::optional<QSize> sizeFromSource(QByteArrayView bytes, std::FILE* file, std::string* error)
{
    jpeg_decompress_struct cinfo {};
    StrictErrorManager err;
    installStrictErrors(cinfo, err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error) *error = err.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    if (file)
        jpeg_stdio_src(&cinfo, file);
    else
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const QSize size(int(cinfo.image_width), int(cinfo.image_height));
    jpeg_destroy_decompress(&cinfo);
    return size;
}

// Rounds up as libjpeg does for scaled output: 1001 pixels at 3 eighths give (3003 + 7) / 8 = 376.
int ceilEighths(int full, int m)
{
    return int((qint64(full) * m + 7) / 8);
}

}

// Returns the smallest scale that covers both sides, so the result need not be enlarged; an
// invalid needed size means full size. For 4000 x 3000 with 1000 x 750 needed, m = 1 gives only
// 500 x 375 and m = 2 gives exactly 1000 x 750.
int jpegScaleEighths(QSize full, QSize needed)
{
    if (!needed.isValid()) return 8;
    for (int m = 1; m < 8; ++m) {
        if (ceilEighths(full.width(), m) >= needed.width() && ceilEighths(full.height(), m) >= needed.height())
            return m;
    }
    return 8;
}

// The more demanding of longSide and box wins. For 4000 x 3000, longSide 1000 gives 0.25 and a
// 1600 x 900 box gives min(0.4, 0.3) = 0.3, so 1200 x 900 is needed.
QSize jpegNeededSize(QSize full, const JpegScaleRequest& request)
{
    if (request.isFull() || full.isEmpty()) return QSize();
    double factor = 0;
    if (request.longSide > 0) factor = double(request.longSide) / std::max(full.width(), full.height());
    if (request.box.isValid() && !request.box.isEmpty()) {
        const double fit = std::min(double(request.box.width()) / full.width(), double(request.box.height()) / full.height());
        factor = std::max(factor, fit);
    }
    // Rounded up: a fraction of a pixel short would still mean an enlargement.
    QSize needed(int(std::ceil(full.width() * factor - 1e-9)), int(std::ceil(full.height() * factor - 1e-9)));
    // Each side is raised on its own, as a stretch may change the proportions, and capped at the
    // full size, beyond which decoding adds no detail.
    if (request.stretchedTo.isValid())
        needed = needed.expandedTo(request.stretchedTo.boundedTo(full));
    return needed;
}

JpegDecoded decodeJpeg(QByteArrayView bytes, const JpegDecodeOptions& options)
{
    return decodeFromSource(bytes, options);
}

JpegDecoded decodeJpegFile(const QString& path, const JpegDecodeOptions& options)
{
    JpegDecoded result;
    const std::optional<QByteArray> bytes = readFileBytes(path, &result.error);
    if (!bytes) return result;
    return decodeJpeg(*bytes, options);
}

std::optional<QSize> jpegSize(const QString& path, std::string* error)
{
    FileHandle handle = openRegularFile(path, error);
    if (!handle) return std::nullopt;
    std::FILE* file = ::fdopen(handle.fd(), "rb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    handle.release();   // closed with the stream
    auto size = sizeFromSource({}, file, error);
    std::fclose(file);
    return size;
}

std::optional<QSize> jpegSize(QByteArrayView bytes, std::string* error)
{
    return sizeFromSource(bytes, nullptr, error);
}

namespace {

struct CompressErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    std::string message;
};

void compressFail(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<CompressErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    err->message = text;
    longjmp(err->jump, 1);
}

// Replaces the default handler, which would print warnings to stderr.
void compressSilent(j_common_ptr, int) {}

}

QByteArray encodeJpeg(const QImage& source, int quality, std::string* error)
{
    if (source.isNull()) {
        if (error) *error = "There is no picture to write.";
        return {};
    }
    // The rows go to libjpeg as 4-byte pixels in this layout, so other formats are converted
    // first.
    const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo {};
    CompressErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = compressFail;
    err.pub.emit_message = compressSilent;
    unsigned char* volatile buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        if (error) *error = err.message;
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, const_cast<unsigned char**>(&buffer), &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = kNativeRgb32;
    // Derives the output settings from in_color_space, so the input fields come before it and the
    // overrides after.
    jpeg_set_defaults(&cinfo);
    const int q = std::clamp(quality, 0, 100);
    jpeg_set_quality(&cinfo, q, TRUE);
    // By default colour is stored at half resolution in both directions; sampling factors of 1
    // keep it full.
    if (q >= 90) {
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size hold the final result only once jpeg_finish_compress has run.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Encoding is complete before the path is opened, so a failed encoding leaves an existing file as
// it was.
bool encodeJpegFile(const QImage& image, const QString& path, int quality, std::string* error)
{
    const QByteArray bytes = encodeJpeg(image, quality, error);
    if (bytes.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = file.errorString().toStdString();
        return false;
    }
    // QFile buffers its writes, so a full disk may only show at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) *error = file.errorString().toStdString();
        file.close();
        file.remove();
        return false;
    }
    return true;
}

}
