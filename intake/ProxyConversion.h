#pragma once
#include "intake/MemoryBudget.h"
#include "platform/Picture.h"

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

// The way of one photo to its proxy: decode (at the smallest libjpeg scale that is not below the
// proxy's size), turn upright by the EXIF orientation, resample to the long side (or keep the full
// size), encode, and put the file in place whole. Plain functions, safe to run on any thread.
namespace intake {

struct ProxySettings {
    int longSide = 1400;   // the proxy's long side in pixels
    int quality = 75;      // JPEG quality 0..100, after the quality rule
    bool fullSize = false; // keep the photo's own size (no resampling)
    bool synced = true;    // the proxy is on the disk before it takes its name (false: only to measure)
};

// The quality rule: a quality setting below 20 gives 75, above 100 gives 100, else itself.
int qualityFor(int setting);

// The size of a proxy of an upright picture of `upright` at long side L: landscape (H < W) gets
// width L, portrait and square get height L; the other side keeps the ratio and is truncated to
// whole pixels, but never below one. Empty when there is no picture or no long side.
QSize proxySize(QSize upright, int longSide);

struct Converted {
    platform::Picture picture;   // null on failure
    std::string error;
};

// Decodes the photo once, reads its orientation from the same bytes, and gives the proxy picture.
Converted convertPhoto(const QString& photoPath, const ProxySettings& settings);
// The same from the bytes of a whole JPEG file.
Converted convertPhotoData(QByteArrayView jpeg, const ProxySettings& settings);

enum class ProxyOutcome { Written, AlreadyThere, Failed };

struct ProxyResult {
    ProxyOutcome outcome = ProxyOutcome::Failed;
    QString proxyPath;
    std::string error;
};

// What converting a photo of this stored size (from its header) and file size holds in memory at
// most: the file's bytes, the decoded picture and the proxy picture, 4 bytes a pixel.
qint64 conversionCost(QSize storedFull, qint64 fileBytes, const ProxySettings& settings);

// Converts the photo and writes its proxy under a temporary hidden name in the "proxy" folder,
// synced, then moves it into place without ever replacing a file of that name other than a cut
// proxy (isCutProxy), which is made again. The "proxy" folder must exist. A failure leaves no file
// behind. With a budget, the conversion first takes its cost from it and holds it until the proxy
// is encoded.
ProxyResult writeProxy(const QString& photoPath, const ProxySettings& settings, MemoryBudget* budget = nullptr);

// For tests: called on the converting thread while a conversion holds its decoded pixels, just
// before they are encoded, with the photo's path. None by default.
void setConversionProbe(std::function<void(const QString& photoPath)> probe);

// Deletes the proxies of `sourceFolder` whose photo is gone: entries of its "proxy" folder that
// pass the photo rule and have no entry of the same name (of any kind) in the source folder.
// Everything else in the proxy folder is left alone. Gives the number deleted. A "proxy" that is
// a symbolic link is written through but never deleted from: nothing is removed, and
// proxyFolderIsLink (when given) tells so when the link leads to a folder.
int removeStaleProxies(const QString& sourceFolder, bool* proxyFolderIsLink = nullptr);

}
