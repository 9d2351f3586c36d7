#include "intake/ThumbUpdate.h"

#include "intake/PhotoFiles.h"
#include "settings/Items.h"
#include "show/SkippedPhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace intake {

Q_LOGGING_CATEGORY(lcIntake, "pellucarte.intake")

namespace {

// Main thread only, like every folder report.
QSet<QString>& loggedProxyFolders()
{
    static QSet<QString> paths;
    return paths;
}

QSet<QString>& loggedProxyLinks()
{
    static QSet<QString> paths;
    return paths;
}

}

ThumbUpdate::ThumbUpdate() : ThumbUpdate(1, Items::MaxThumbSize1, Items::CompressionSet1) {}

ThumbUpdate1::ThumbUpdate1() : ThumbUpdate(2, Items::MaxThumbSize2, Items::CompressionSet2) {}

ThumbUpdate::ThumbUpdate(int longSide, int qualitySetting) : ThumbUpdate(1, longSide, qualitySetting) {}

ThumbUpdate::ThumbUpdate(int show, int longSide, int qualitySetting)
    : ProxyBuilder(ProxySettings {longSide, qualityFor(qualitySetting), false}), show_(show)
{
}

bool ThumbUpdate::failureLogged(const QString& photoPath)
{
    return skippedPhotoNamed(photoPath);
}

bool ThumbUpdate::proxyFolderFailureLogged(const QString& proxyFolder)
{
    return loggedProxyFolders().contains(QDir::cleanPath(QFileInfo(proxyFolder).absoluteFilePath()));
}

void ThumbUpdate::ProxyStart(const QString& folder)
{
    // Failures of single photos are handled in the pass; this catches what is left (a folder
    // that cannot be listed, no memory), so that the clean-up still runs.
    std::string stoppedBy;
    try {
        buildProxies(folder);
    } catch (const std::exception& e) {
        stoppedBy = e.what();
    }
    passEnded(folder, stoppedBy);
}

void ThumbUpdate::startUpdate(const QString& folder, std::function<void()> ended)
{
    startPass(folder, [this, folder, ended = std::move(ended)](const std::string& stoppedBy) {
        passEnded(folder, stoppedBy);
        if (ended) ended();
    });
}

void ThumbUpdate::passEnded(const QString& folder, const std::string& stoppedBy)
{
    if (!stoppedBy.empty())
        qCWarning(lcIntake, "Show %d: the proxy pass over %s stopped: %s", show_, qUtf8Printable(folder), stoppedBy.c_str());
    try {
        CleanUp(folder);
    } catch (const std::exception& e) {
        qCWarning(lcIntake, "Show %d: removing stale proxies of %s failed: %s", show_, qUtf8Printable(folder), e.what());
    }
}

void ThumbUpdate::proxyWritten(const QString& name, const QString& proxyPath)
{
    forgetSkippedPhoto(QFileInfo(proxyPath).absolutePath() + QStringLiteral("/../") + name);
    ProxyBuilder::proxyWritten(name, proxyPath);
}

void ThumbUpdate::photoFailed(const QString& photoPath, const std::string& why)
{
    // Once, also when the show has named it already (a restored show shows the photos themselves).
    if (nameSkippedPhotoOnce(photoPath)) {
        const QString path = QDir::cleanPath(QFileInfo(photoPath).absoluteFilePath());
        qCWarning(lcIntake, "Show %d: no proxy for %s: %s", show_, qUtf8Printable(path), why.c_str());
    }
    ProxyBuilder::photoFailed(photoPath, why);
}

void ThumbUpdate::proxyFolderChecked(const QString& proxyFolder, const std::string& why)
{
    const QString key = QDir::cleanPath(proxyFolder);
    // A watched folder that is gone has its one line from its watch, and nothing to write into.
    const bool folderGone = !QFileInfo::exists(QFileInfo(key).absolutePath());
    if (why.empty()) {
        loggedProxyFolders().remove(key);
    } else if (!folderGone && !loggedProxyFolders().contains(key)) {
        loggedProxyFolders().insert(key);
        qCWarning(lcIntake, "Show %d: no proxies can be written in %s: %s", show_, qUtf8Printable(key), why.c_str());
    }
    ProxyBuilder::proxyFolderChecked(proxyFolder, why);
}

int ThumbUpdate::CleanUp(const QString& folder)
{
    bool linked = false;
    const int removed = removeStaleProxies(folder, &linked);
    const QString link = QDir::cleanPath(QFileInfo(proxyFolderOf(folder)).absoluteFilePath());
    if (!linked) {
        loggedProxyLinks().remove(link);
    } else if (!loggedProxyLinks().contains(link)) {
        // Once per link: the user may well mean it, and every pass would say it again.
        loggedProxyLinks().insert(link);
        qCWarning(lcIntake, "Show %d: %s is a link to %s: proxies are written through it, but no stale proxy is deleted there",
                  show_, qUtf8Printable(link), qUtf8Printable(QFileInfo(link).symLinkTarget()));
    }
    return removed;
}

}
