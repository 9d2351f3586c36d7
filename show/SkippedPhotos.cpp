#include "show/SkippedPhotos.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>
#include <utility>

namespace {

using Stamp = std::pair<qint64, qint64>;   // size, last change in ms; -1 when the file is gone

Stamp stampOf(const QFileInfo& file)
{
    if (!file.exists()) return {-1, -1};
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

}

void logSkippedPhoto(const QString& path, const std::string& why)
{
    static std::mutex guard;
    static QHash<QString, Stamp> logged;
    const QFileInfo file(path);
    const QString key = QDir::cleanPath(file.absoluteFilePath());
    const Stamp stamp = stampOf(file);
    {
        std::lock_guard<std::mutex> lock(guard);
        const auto it = logged.constFind(key);
        if (it != logged.constEnd() && *it == stamp) return;
        logged.insert(key, stamp);
    }
    qWarning("Photo skipped, %s: %s", qPrintable(path), why.c_str());
}
