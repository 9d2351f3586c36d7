/*
 * Reads the whole file and lets its first bytes choose the decoder; a failed read or any other
 * start gives an empty picture.
 */
#include "platform/PictureFile.h"

#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/Png.h"

namespace platform {

Picture openPicture(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes) return {};
    if (bytes->startsWith("\xFF\xD8")) return decodeJpeg(*bytes).picture;
    // The length is passed along because PNG data contains zero bytes.
    if (bytes->startsWith("\x89PNG\r\n\x1A\n")) return decodePng(std::string_view(bytes->constData(), size_t(bytes->size())));
    return {};
}

}
