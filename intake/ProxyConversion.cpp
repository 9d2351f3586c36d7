#include "intake/ProxyConversion.h"

#include "intake/PhotoFiles.h"
#include "platform/Convert.h"
#include "platform/Exif.h"
#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/PlainFile.h"
#include "platform/Resample.h"
#include "platform/Turn.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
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
    const QSize size = h < w ? QSize(longSide, platform::whole(double(h) / double(w) * double(longSide)))
                             : QSize(platform::whole(double(w) / double(h) * double(longSide)), longSide);
    // A photo thinner than one pixel in L still has a side to show.
    return size.expandedTo(QSize(1, 1));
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
    const QSize uprightFull = platform::uprightSize(decoded.fullSize, orientation);
    const QSize target = settings.fullSize ? uprightFull : proxySize(uprightFull, settings.longSide);
    if (target.isEmpty()) return {{}, "The photo is too narrow for a proxy of this size."};

    // Resample before turning: the turn then moves the fewest pixels.
    const QSize storedTarget = platform::uprightSize(target, orientation);
    QImage& image = decoded.picture.image();
    // Never through Qt's scaling: it would borrow the threads the show draws with (platform/Resample).
    if (image.size() != storedTarget) image = platform::resampled(image, storedTarget);
    if (image.isNull()) return {{}, "Not enough memory for the proxy."};
    platform::Picture upright = platform::uprightFor(decoded.picture, orientation);
    if (upright.isNull()) return {{}, "The photo could not be turned upright."};
    return {std::move(upright), {}};
}

}

Converted convertPhoto(const QString& photoPath, const ProxySettings& settings)
{
    return uprightProxy(platform::decodeJpegFile(photoPath, decodeOptionsFor(settings)), settings);
}

qint64 conversionCost(QSize storedFull, qint64 fileBytes, const ProxySettings& settings)
{
    if (storedFull.isEmpty()) return std::max<qint64>(fileBytes, 0);
    const QSize needed = settings.fullSize ? QSize() : platform::jpegNeededSize(storedFull, {settings.longSide, {}, {}});
    const qint64 m = platform::jpegScaleEighths(storedFull, needed);
    const qint64 decoded = ((storedFull.width() * m + 7) / 8) * ((storedFull.height() * m + 7) / 8);
    const qint64 proxy = settings.fullSize ? decoded : qint64(settings.longSide) * settings.longSide;
    // The file's bytes, the decoded picture, and the resampled or turned copy beside it.
    return std::max<qint64>(fileBytes, 0) + 4 * (decoded + proxy);
}

Converted convertPhotoData(QByteArrayView jpeg, const ProxySettings& settings)
{
    return uprightProxy(platform::decodeJpeg(jpeg, decodeOptionsFor(settings)), settings);
}

namespace {

std::mutex probeLock;
std::shared_ptr<const std::function<void(const QString&)>> conversionProbe;

void probe(const QString& photoPath)
{
    std::shared_ptr<const std::function<void(const QString&)>> call;
    {
        std::lock_guard lock(probeLock);
        call = conversionProbe;
    }
    if (call) (*call)(photoPath);
}

std::atomic<unsigned> temporaryCounter {0};

// Hidden and not ending in "jpg": never taken for a proxy, even if left behind by a crash. The
// photo's name is shortened where needed, so that the name stays within the file system's 255
// bytes whatever the photo's own name (the counter keeps it unique).
QString temporaryNameFor(const QString& name)
{
    constexpr qsizetype kLongestName = 255;
    const QString tail = QStringLiteral(".%1-%2.part").arg(::getpid()).arg(temporaryCounter++);
    const qsizetype room = kLongestName - 1 - QFile::encodeName(tail).size();
    QString stem = name;
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return QLatin1Char('.') + stem + tail;
}

// Moves `from` to `to` unless `to` exists (a cut proxy there is replaced); true when moved.
bool moveIntoPlace(const QByteArray& from, const QByteArray& to, std::string& error)
{
    // Looked at again just before: one made whole meanwhile stays.
    if (isCutProxy(QFile::decodeName(to))) {
        if (::rename(from.constData(), to.constData()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }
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

void setConversionProbe(std::function<void(const QString& photoPath)> call)
{
    std::lock_guard lock(probeLock);
    conversionProbe = call ? std::make_shared<const std::function<void(const QString&)>>(std::move(call)) : nullptr;
}

ProxyResult writeProxy(const QString& photoPath, const ProxySettings& settings, MemoryBudget* budget)
{
    ProxyResult result;
    result.proxyPath = proxyPathFor(photoPath);
    const QFileInfo target(result.proxyPath);
    // A whole proxy stays as it is; one cut short (a power failure while it was written) is made again.
    if (hasEntryNamed(target.absolutePath(), target.fileName()) && !isCutProxy(result.proxyPath)) {
        result.outcome = ProxyOutcome::AlreadyThere;
        return result;
    }
    // The header alone tells what the conversion will hold, before the photo is read.
    const std::optional<QSize> header = platform::jpegSize(photoPath, &result.error);
    if (!header) return result;
    MemoryBudget::Lease lease;
    if (budget) lease = budget->take(conversionCost(*header, QFileInfo(photoPath).size(), settings));
    QByteArray bytes;
    {
        std::optional<platform::LargeBlocks::Bytes> photo = platform::readFileLarge(photoPath, &result.error);
        if (!photo) return result;
        // Rewritten since its header was read: it may not fit its share; the next report tries again.
        if (platform::jpegSize(photo->view()) != header) {
            result.error = "The photo changed while it was read.";
            return result;
        }
        Converted converted = convertPhotoData(photo->view(), settings);
        photo.reset();
        if (converted.picture.isNull()) {
            result.error = converted.error;
            return result;
        }
        probe(photoPath);
        bytes = platform::encodeJpeg(converted.picture.image(), settings.quality, &result.error);
        if (bytes.isEmpty()) return result;
    }
    lease = {};

    const QString temporary = QDir(target.absolutePath()).filePath(temporaryNameFor(target.fileName()));
    // The system's own reason on failure: a full disk says so.
    if (!platform::writeNewFile(temporary, bytes, &result.error, settings.synced)) return result;
    if (!moveIntoPlace(QFile::encodeName(temporary), QFile::encodeName(result.proxyPath), result.error)) {
        QFile::remove(temporary);
        if (hasEntryNamed(target.absolutePath(), target.fileName()) && !isCutProxy(result.proxyPath)) {
            result.outcome = ProxyOutcome::AlreadyThere;
            result.error.clear();
        }
        return result;
    }
    result.outcome = ProxyOutcome::Written;
    return result;
}

int removeStaleProxies(const QString& sourceFolder, bool* proxyFolderIsLink)
{
    if (proxyFolderIsLink) *proxyFolderIsLink = false;
    // Without a readable source folder every proxy would look stale.
    const QFileInfo source(sourceFolder);
    if (!source.isDir() || !source.isReadable() || !source.isExecutable()) return 0;
    const QString proxyFolder = proxyFolderOf(sourceFolder);
    const QByteArray proxyPath = QFile::encodeName(proxyFolder);
    // A "proxy" that is a link may lead to the user's own photos, which are not ours to delete.
    // The folder is opened without following a link, and deleted from through that handle, so a
    // link put in its place meanwhile is not followed either.
    const platform::FileHandle proxies(::open(proxyPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!proxies) {
        // Told only of a link that proxies are written through; a broken one is told by the pass.
        struct stat link {}, folder {};
        if (proxyFolderIsLink && ::lstat(proxyPath.constData(), &link) == 0 && S_ISLNK(link.st_mode)
            && ::stat(proxyPath.constData(), &folder) == 0 && S_ISDIR(folder.st_mode))
            *proxyFolderIsLink = true;
        return 0;
    }
    // The whole listing first, so that deleting never shifts what is still to be looked at.
    const QFileInfoList entries = folderListing(proxyFolder);
    int removed = 0;
    for (const QFileInfo& entry : entries) {
        if (!isPhoto(entry) || hasEntryNamed(sourceFolder, entry.fileName())) continue;
        // One that cannot be deleted now is tried again at the next clean-up.
        if (::unlinkat(proxies.fd(), QFile::encodeName(entry.fileName()).constData(), 0) == 0) ++removed;
    }
    return removed;
}

}
