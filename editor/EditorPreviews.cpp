#include "editor/EditorPreviews.h"

#include <algorithm>

#include "platform/Convert.h"
#include "platform/Jpeg.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

Picture ThumbResizeJPG(QByteArrayView bytes, int width, int /*height*/)
{
    if (width < 1 || bytes.isEmpty()) return {};
    platform::JpegDecodeOptions options;
    options.scale.box = QSize(width, width);
    const platform::JpegDecoded decoded = platform::decodeJpeg(bytes, options);
    if (!decoded) return {};
    // Proportions come from the header's size, whatever scale the decode used.
    const double w0 = decoded.fullSize.width(), h0 = decoded.fullSize.height();
    int tw = width, th = width;
    if (h0 < w0)
        th = whole(width * (h0 / w0));
    else
        tw = whole(width * (w0 / h0));
    // A very elongated picture still keeps a one-pixel band.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    const int x = th < tw ? 0 : whole((width - tw) / 2.0);
    const int y = th < tw ? whole((width - th) / 2.0) : 0;

    Picture thumb(width, width);
    Graphics g(thumb);
    g.ForeColor = platform::RGB(255, 255, 255);
    g.FillRect(0, 0, width, width);
    const Picture& photo = decoded.picture;
    g.DrawPicture(photo, x, y, tw, th, 0, 0, photo.width(), photo.height());
    Graphics m = Graphics::Mask(thumb);
    m.ForeColor = platform::RGB(255, 255, 255);
    m.FillRect(0, 0, width, width);
    m.ForeColor = platform::RGB(0, 0, 0);
    m.FillRect(x, y, tw, th);
    return thumb;
}

platform::Colour captionColour(int cyan, int magenta, int yellow)
{
    return platform::CMY(cyan * 0.01, magenta * 0.01, yellow * 0.01);
}

Picture colourSwatch(int cyan, int magenta, int yellow, int width, int height)
{
    Picture swatch(width, height);
    if (swatch.isNull()) return swatch;
    Graphics g(swatch);
    g.ForeColor = captionColour(cyan, magenta, yellow);
    g.FillRect(0, 0, width, height);
    return swatch;
}

std::optional<std::string> pictureBytesOfFile(const QString& path, std::string* error)
{
    const platform::JpegDecoded decoded = platform::decodeJpegFile(path);
    if (!decoded) {
        if (error) *error = decoded.error;
        return std::nullopt;
    }
    QByteArray bytes = platform::encodeJpeg(decoded.picture.image(), 100, error);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes.toStdString();
}
