#include "intake/PhotoFiles.h"

#include "platform/PlainFile.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The name's valid UTF-8 as text, each byte that is not part of it as \xNN.
QString shownName(const QByteArray& raw)
{
    QString shown;
    for (qsizetype i = 0; i < raw.size();) {
        const uchar lead = uchar(raw[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        const QByteArray sequence = raw.mid(i, length);
        const QString text = QString::fromUtf8(sequence);
        if (length > 0 && sequence.size() == length && text.toUtf8() == sequence) {
            shown += text;
            i += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            i += 1;
        }
    }
    return shown;
}

}

QStringList photosWithUndecodableNames(const QString& folder)
{
    QStringList photos;
    const QByteArray path = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), ::closedir);
    if (!dir) return photos;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) == raw || raw.startsWith('.') || !isPhotoName(name)) continue;
        struct stat st {};
        if (::stat((path + '/' + raw).constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        photos.append(QDir(folder).absolutePath() + QLatin1Char('/') + shownName(raw));
    }
    photos.sort(Qt::CaseInsensitive);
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

QSet<QString> proxyNames(const QString& sourceFolder)
{
    QSet<QString> names;
    for (const QFileInfo& entry : folderListing(proxyFolderOf(sourceFolder))) names.insert(entry.fileName());
    return names;
}

namespace {

// A proxy as it was when it was found whole.
struct ProxyStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec changed;
    bool operator==(const ProxyStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }
};

ProxyStamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Proxies found whole, by path: each is read once, and again when it has changed, so that a pass
// over a night's folder does not read every proxy again.
std::mutex wholeProxiesLock;
QHash<QString, ProxyStamp> wholeProxies;

// Whether the regular file at path, which lstat gave as st, is cut short.
bool cutShort(const QByteArray& path, const struct stat& st)
{
    const platform::FileHandle file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.fd(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino) return false;
    if (opened.st_size < 4) return true;
    unsigned char head[2], tail[2];
    if (::pread(file.fd(), head, 2, 0) != 2 || ::pread(file.fd(), tail, 2, opened.st_size - 2) != 2) return false;
    return head[0] != 0xFF || head[1] != 0xD8 || tail[0] != 0xFF || tail[1] != 0xD9;
}

}

bool isCutProxy(const QString& proxyPath)
{
    const QByteArray path = QFile::encodeName(proxyPath);
    struct stat st {};
    // Looked at before it is opened: a device named like a proxy is never opened.
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && cutShort(path, st);
}

bool hasProxy(const QString& sourceFolder, const QString& name, const QSet<QString>& proxies)
{
    if (!proxies.contains(name)) return false;
    const QString proxyPath = QDir(proxyFolderOf(sourceFolder)).filePath(name);
    const QByteArray path = QFile::encodeName(proxyPath);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return false;   // gone since the listing
    if (!S_ISREG(st.st_mode)) return true;
    {
        std::lock_guard lock(wholeProxiesLock);
        const auto known = wholeProxies.constFind(proxyPath);
        if (known != wholeProxies.constEnd() && *known == stampOf(st)) return true;
    }
    if (cutShort(path, st)) return false;
    std::lock_guard lock(wholeProxiesLock);
    wholeProxies.insert(proxyPath, stampOf(st));
    return true;
}

bool hasPhotoWithoutProxy(const QString& sourceFolder)
{
    const QSet<QString> proxies = proxyNames(sourceFolder);
    const QFileInfoList entries = folderListing(sourceFolder);
    return std::any_of(entries.begin(), entries.end(), [&](const QFileInfo& entry) {
        return isPhoto(entry) && !hasProxy(sourceFolder, entry.fileName(), proxies);
    });
}

std::string proxyFolderProblem(const QString& sourceFolder)
{
    const QByteArray path = QFile::encodeName(proxyFolderOf(sourceFolder));
    // mkdir of the child alone: a source folder that is gone is not made again.
    if (::mkdir(path.constData(), 0777) != 0) {
        if (errno != EEXIST) return std::strerror(errno);
        struct stat st {};
        if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::strerror(EEXIST);
    }
    // As the process writes: its effective ids, and root's overrides only while it holds them.
    if (::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return {};
}

bool hasEntryNamed(const QString& folder, const QString& name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st) == 0;
}

}
