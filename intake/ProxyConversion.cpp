#include "intake/ProxyConversion.h"

#include "intake/PhotoFiles.h"
#include "platform/Convert.h"
#include "platform/Exif.h"
#include "platform/Jpeg.h"
#include "platform/Turn.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace intake {

int qualityFor(int setting)
{
    if (setting < 20) return 75;
    if (setting > 100) return 100;
    return setting;
}

QSize proxySize(QSize upright, int longSide)
{
    const int w = upright.width(), h = upright.height();
    if (w <= 0 || h <= 0 || longSide <= 0) return {};
    QSize size = h < w ? QSize(longSide, platform::whole(double(h) / double(w) * double(longSide)))
                       : QSize(platform::whole(double(w) / double(h) * double(longSide)), longSide);
    return size.width() >= 1 && size.height() >= 1 ? size : QSize();
}

QSize uprightSize(QSize stored, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

platform::Picture uprightFor(const platform::Picture& stored, int orientation)
{
    using namespace platform;
    switch (orientation) {
    case 2: return Picture(stored.image().mirrored(true, false));
    case 3: return turnHalf(stored);
    case 4: return Picture(stored.image().mirrored(false, true));
    case 5: return Picture(turnClockwise(stored).image().mirrored(true, false));   // transpose
    case 6: return turnClockwise(stored);
    case 7: return Picture(turnClockwise(stored).image().mirrored(false, true));   // transverse
    case 8: return turnCounterClockwise(stored);
    default: return stored;
    }
}

namespace {

platform::JpegDecodeOptions decodeOptionsFor(const ProxySettings& settings)
{
    platform::JpegDecodeOptions options;
    options.keepExif = true;
    if (!settings.fullSize) options.scale.longSide = settings.longSide;
    return options;
}

Converted uprightProxy(platform::JpegDecoded decoded, const ProxySettings& settings)
{
    if (!decoded) return {{}, decoded.error};

    const int orientation = platform::exifOrientationOfSegment(decoded.exif);
    // Geometry follows the full size from the header, whatever scale was decoded.
    const QSize uprightFull = uprightSize(decoded.fullSize, orientation);
    const QSize target = settings.fullSize ? uprightFull : proxySize(uprightFull, settings.longSide);
    if (target.isEmpty()) return {{}, "The photo is too narrow for a proxy of this size."};

    // Resample before turning: the turn then moves the fewest pixels.
    const QSize storedTarget = uprightSize(target, orientation);
    QImage& image = decoded.picture.image();
    if (image.size() != storedTarget) image = image.scaled(storedTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return {{}, "Not enough memory for the proxy."};
    platform::Picture upright = uprightFor(decoded.picture, orientation);
    if (upright.isNull()) return {{}, "The photo could not be turned upright."};
    return {std::move(upright), {}};
}

}

Converted convertPhoto(const QString& photoPath, const ProxySettings& settings)
{
    return uprightProxy(platform::decodeJpegFile(photoPath, decodeOptionsFor(settings)), settings);
}

Converted convertPhotoData(QByteArrayView jpeg, const ProxySettings& settings)
{
    return uprightProxy(platform::decodeJpeg(jpeg, decodeOptionsFor(settings)), settings);
}

namespace {

std::atomic<unsigned> temporaryCounter {0};

// Moves `from` to `to` unless `to` exists; true when moved.
bool moveIntoPlace(const QByteArray& from, const QByteArray& to, std::string& error)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the flag: a hard link also refuses an existing name.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return true;
        }
    }
    error = errno == EEXIST ? "The proxy appeared meanwhile." : std::strerror(errno);
    return false;
}

}

ProxyResult writeProxy(const QString& photoPath, const ProxySettings& settings)
{
    ProxyResult result;
    result.proxyPath = proxyPathFor(photoPath);
    const QFileInfo target(result.proxyPath);
    if (hasEntryNamed(target.absolutePath(), target.fileName())) {
        result.outcome = ProxyOutcome::AlreadyThere;
        return result;
    }
    Converted converted = convertPhoto(photoPath, settings);
    if (converted.picture.isNull()) {
        result.error = converted.error;
        return result;
    }
    const QByteArray bytes = platform::encodeJpeg(converted.picture.image(), settings.quality, &result.error);
    if (bytes.isEmpty()) return result;

    // Hidden and not ending in "jpg": never taken for a proxy, even if left behind by a crash.
    const QString temporary = QDir(target.absolutePath()).filePath(
        QStringLiteral(".%1.%2-%3.part").arg(target.fileName()).arg(::getpid()).arg(temporaryCounter++));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        result.error = file.errorString().toStdString();
        file.close();
        QFile::remove(temporary);
        return result;
    }
    file.close();
    if (!moveIntoPlace(QFile::encodeName(temporary), QFile::encodeName(result.proxyPath), result.error)) {
        QFile::remove(temporary);
        if (hasEntryNamed(target.absolutePath(), target.fileName())) {
            result.outcome = ProxyOutcome::AlreadyThere;
            result.error.clear();
        }
        return result;
    }
    result.outcome = ProxyOutcome::Written;
    return result;
}

int removeStaleProxies(const QString& sourceFolder)
{
    // Without a readable source folder every proxy would look stale.
    const QFileInfo source(sourceFolder);
    if (!source.isDir() || !source.isReadable() || !source.isExecutable()) return 0;
    const QString proxyFolder = proxyFolderOf(sourceFolder);
    // The whole listing first, so that deleting never shifts what is still to be looked at.
    const QFileInfoList entries = folderListing(proxyFolder);
    int removed = 0;
    for (const QFileInfo& entry : entries) {
        if (!isPhoto(entry) || hasEntryNamed(sourceFolder, entry.fileName())) continue;
        // One that cannot be deleted now is tried again at the next clean-up.
        if (QFile::remove(entry.absoluteFilePath())) ++removed;
    }
    return removed;
}

}
