#include "platform/PictureFile.h"

#include "platform/Jpeg.h"
#include "platform/Png.h"

#include <QFile>

namespace platform {

Picture openPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.peek(8);
    if (head.startsWith("\xFF\xD8")) {
        file.close();
        return decodeJpegFile(path).picture;
    }
    if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        const QByteArray bytes = file.readAll();
        return decodePng(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    return {};
}

}
