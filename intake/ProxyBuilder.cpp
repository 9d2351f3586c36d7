#include "intake/ProxyBuilder.h"

#include "intake/PhotoFiles.h"
#include "platform/Turn.h"

#include <QDir>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <future>
#include <optional>
#include <stdexcept>
#include <vector>

namespace intake {

ProxyBuilder::ProxyBuilder(ProxySettings settings) : settings_(settings) {}

platform::Picture ProxyBuilder::ResizeImages(const platform::Picture& picture) const
{
    const QSize size = proxySize(picture.image().size(), settings_.longSide);
    if (size.isEmpty()) throw std::runtime_error("The picture is too narrow for a proxy of this size.");
    return platform::Picture(picture.image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

platform::Picture ProxyBuilder::RotateImage(const platform::Picture& picture, int degrees)
{
    if (degrees != 90 && degrees != 180 && degrees != 270) return picture;
    if (picture.isNull()) throw std::invalid_argument("There is no picture to turn.");
    if (degrees == 90) return platform::turnClockwise(picture);
    if (degrees == 180) return platform::turnHalf(picture);
    return platform::turnCounterClockwise(picture);
}

void ProxyBuilder::ProxyStart(const QString& folder)
{
    buildProxies(folder);
}

int ProxyBuilder::buildProxies(const QString& folder)
{
    makeProxyFolder(folder);
    const QString proxyFolder = proxyFolderOf(folder);

    const QFileInfoList entries = folderListing(folder);
    QSet<QString> proxies;
    for (const QFileInfo& p : folderListing(proxyFolder)) proxies.insert(p.fileName());

    // The pool's destructor waits for every started conversion, also when a hook throws.
    QThreadPool pool;
    pool.setMaxThreadCount(threads_ > 0 ? threads_ : std::max(1, QThread::idealThreadCount()));
    std::vector<std::optional<std::future<ProxyResult>>> pending(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QFileInfo& entry = entries[i];
        // The proxy test comes first: a photo that has its proxy is never opened.
        if (proxies.contains(entry.fileName()) || !isPhoto(entry)) continue;
        auto task = std::make_shared<std::packaged_task<ProxyResult()>>(
            [path = entry.absoluteFilePath(), s = settings_, budget = budget_] {
                return writeProxy(path, s, budget.get());
            });
        pending[size_t(i)] = task->get_future();
        pool.start([task] { (*task)(); });
    }

    int written = 0;
    const int count = int(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (auto& future = pending[size_t(i)]) {
            ProxyResult result;
            try {
                result = future->get();
            } catch (const std::exception& e) {   // out of memory on a huge photo, say
                result.error = e.what();
            }
            if (result.outcome == ProxyOutcome::Written) {
                ++written;
                proxyWritten(entries[i].fileName(), QFileInfo(result.proxyPath).absoluteFilePath());
            } else if (result.outcome == ProxyOutcome::Failed) {
                photoFailed(entries[i].absoluteFilePath(), result.error);
            }
        }
        if (hooks_.progress) hooks_.progress(int(i) + 1, count);
    }
    // The listing above cannot show these, and nothing could open them by it either.
    for (const QString& photo : photosWithUndecodableNames(folder))
        photoFailed(photo, "its name is not valid in the system's encoding (UTF-8)");
    return written;
}

}

namespace intake {

void ProxyBuilder::proxyWritten(const QString& name, const QString& proxyPath)
{
    if (hooks_.newProxy) hooks_.newProxy(name, proxyPath);
}

void ProxyBuilder::photoFailed(const QString& photoPath, const std::string& why)
{
    if (hooks_.failed) hooks_.failed(photoPath, why);
}

}
