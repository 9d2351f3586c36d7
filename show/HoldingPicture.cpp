#include "show/HoldingPicture.h"

#include <QByteArrayView>
#include <QLoggingCategory>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "platform/Convert.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

namespace {

// The show asks for its holding picture at every holding tick, all night long: one that does not
// decode is logged once, and again only once the set's picture is another.
bool firstFailureOf(std::string_view holdingJpeg)
{
    static std::mutex guard;
    static std::unordered_set<size_t> logged;
    std::lock_guard<std::mutex> lock(guard);
    return logged.insert(std::hash<std::string_view> {}(holdingJpeg)).second;
}

platform::Picture centredOnBlack(const platform::Picture& centre, int W, int H)
{
    platform::Picture out(std::max(1, W), std::max(1, H));
    platform::Graphics g(out);
    g.FloodFill(0, 0, platform::RGB(0, 0, 0));
    if (!centre.isNull())
        g.DrawPicture(centre, platform::whole(W / 2.0 - centre.width() / 2.0), platform::whole(H / 2.0 - centre.height() / 2.0));
    return out;
}

}

platform::Picture holdingPage(const platform::Picture& builtIn, int W, int H) { return centredOnBlack(builtIn, W, H); }

platform::Picture holdingPicture(std::string_view holdingJpeg, const platform::Picture& page, int W, int H)
{
    if (!holdingJpeg.empty()) {
        // Only as large as the stretch over the screen needs: a set's picture may be huge.
        platform::JpegDecodeOptions options;
        options.scale.stretchedTo = QSize(W, H);
        const platform::JpegDecoded decoded =
            platform::decodeJpeg(QByteArrayView(holdingJpeg.data(), qsizetype(holdingJpeg.size())), options);
        if (decoded) {
            platform::Picture out(std::max(1, W), std::max(1, H));
            platform::Graphics(out).DrawPicture(decoded.picture, 0, 0, out.width(), out.height(), 0, 0,
                                                decoded.picture.width(), decoded.picture.height());
            return out;
        }
        if (firstFailureOf(holdingJpeg))
            qWarning("The holding picture of the settings set does not decode (%s); showing the holding page.",
                     decoded.error.c_str());
    }
    return centredOnBlack(page, W, H);
}
