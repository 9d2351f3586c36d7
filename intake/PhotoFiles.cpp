#include "intake/PhotoFiles.h"

#include <QDir>

#include <algorithm>
#include <sys/stat.h>

namespace intake {

bool isPhotoName(const QString& name)
{
    return name.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive)
        && !name.endsWith(QLatin1String("-d.jpg"), Qt::CaseInsensitive);
}

bool isPhoto(const QFileInfo& entry)
{
    return !entry.isDir() && !entry.isHidden() && isPhotoName(entry.fileName());
}

QFileInfoList folderListing(const QString& folder)
{
    QDir dir(folder);
    QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
        // Names that differ only in case keep one fixed order too.
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return entries;
}

QStringList photosIn(const QString& folder)
{
    QStringList photos;
    for (const QFileInfo& entry : folderListing(folder))
        if (isPhoto(entry)) photos.append(entry.absoluteFilePath());
    return photos;
}

QString proxyFolderOf(const QString& sourceFolder)
{
    return QDir(sourceFolder).filePath(QStringLiteral("proxy"));
}

QString proxyPathFor(const QString& photoPath)
{
    const QFileInfo photo(photoPath);
    return QDir(proxyFolderOf(photo.absolutePath())).filePath(photo.fileName());
}

bool makeProxyFolder(const QString& sourceFolder)
{
    const QString proxyFolder = proxyFolderOf(sourceFolder);
    if (QFileInfo(proxyFolder).isDir()) return true;
    // mkdir, not mkpath: the source folder itself is never made again.
    return QFileInfo(sourceFolder).isDir() && QDir(sourceFolder).mkdir(QStringLiteral("proxy"));
}

bool hasEntryNamed(const QString& folder, const QString& name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st) == 0;
}

}
