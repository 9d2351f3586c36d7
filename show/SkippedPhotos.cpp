#include "show/SkippedPhotos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

using Stamp = std::pair<qint64, qint64>;   // size, last change in ns

// What a link leads to, or the link itself when it leads nowhere (it is there, and is named); none
// when nothing is there.
std::optional<Stamp> stampOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 && ::lstat(name.constData(), &st) != 0) return std::nullopt;
    return Stamp {st.st_size, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

QString keyOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::mutex guard;
QHash<QString, Stamp> named;

// Whether a line is due for the photo: not named yet (or, for the show, named before it last
// changed); it counts as named from now on.
bool due(const QString& path, bool byTheShow)
{
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp && byTheShow) return false;
    const Stamp now = stamp.value_or(Stamp {-1, -1});
    const QString key = keyOf(path);
    std::lock_guard<std::mutex> lock(guard);
    const auto it = named.constFind(key);
    if (it != named.constEnd() && (!byTheShow || *it == now)) return false;
    named.insert(key, now);
    return true;
}

}

void logSkippedPhoto(const QString& path, const std::string& why)
{
    if (due(path, true)) qWarning("Photo skipped, %s: %s", qPrintable(path), why.c_str());
}

bool nameSkippedPhotoOnce(const QString& path)
{
    return due(path, false);
}

void forgetSkippedPhoto(const QString& path)
{
    std::lock_guard<std::mutex> lock(guard);
    named.remove(keyOf(path));
}

bool skippedPhotoNamed(const QString& path)
{
    std::lock_guard<std::mutex> lock(guard);
    return named.contains(keyOf(path));
}
