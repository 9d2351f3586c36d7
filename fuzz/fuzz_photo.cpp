// A photo file's way to its proxy, from arbitrary bytes: the strict decode at a DCT scale chosen from
// the header, the EXIF orientation of the segment the decoder kept (and of the file's own marker
// walk), the upright turn, the resample and the encode.
#include <QByteArrayView>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "intake/ProxyConversion.h"
#include "platform/Exif.h"
#include "platform/Jpeg.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    // The proxy settings vary with the input's length, so one corpus covers small and large proxies
    // and the full-size path (trailing bytes after the end marker are ignored by the decoder).
    intake::ProxySettings settings;
    settings.longSide = 16 << (size % 7);
    settings.fullSize = size % 11 == 0;
    settings.quality = intake::qualityFor(int(size % 120));

    const int fromFile = platform::exifOrientationOfJpeg(bytes);
    if (fromFile < 1 || fromFile > 8) std::abort();

    const intake::Converted converted = intake::convertPhotoData(bytes, settings);
    if (converted.picture.isNull()) {
        if (converted.error.empty()) std::abort();   // every failure carries its reason
        return 0;
    }
    const QImage& image = converted.picture.image();
    if (!settings.fullSize && std::max(image.width(), image.height()) != settings.longSide) std::abort();
    // Encoding is the proxy's last step; kept to small pictures so the fuzzer stays quick.
    if (qint64(image.width()) * image.height() <= 1 << 20) {
        std::string error;
        if (platform::encodeJpeg(image, settings.quality, &error).isEmpty()) std::abort();
    }
    return 0;
}
