#include "platform/FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {
constexpr uint32_t kWatchedEvents =
    IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
}

FolderWatch::FolderWatch(QString folder, int latencyMs, QObject* parent)
    : QObject(parent), folder_(QDir::cleanPath(std::move(folder))), latencyMs_(std::max(0, latencyMs))
{
    batchTimer_.setSingleShot(true);
    connect(&batchTimer_, &QTimer::timeout, this, &FolderWatch::report);
}

FolderWatch::~FolderWatch()
{
    Stop();
}

void FolderWatch::setLatencyMs(int ms)
{
    latencyMs_ = std::max(0, ms);
}

bool FolderWatch::Start()
{
    if (isRunning()) return true;
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) return false;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    wd_ = inotify_add_watch(fd_, QFile::encodeName(folder_).constData(), kWatchedEvents | IN_ONLYDIR);
    if (wd_ < 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    return true;
}

void FolderWatch::Stop()
{
    batchTimer_.stop();
    pending_.clear();
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);   // drops the watch with it
        fd_ = -1;
        wd_ = -1;
    }
}

void FolderWatch::note(const QString& path)
{
    if (!pending_.contains(path)) pending_.append(path);
    if (!batchTimer_.isActive()) batchTimer_.start(latencyMs_);
}

void FolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;   // EAGAIN: drained
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) continue;
            if (event->len > 0 && !(event->mask & IN_Q_OVERFLOW))
                note(folder_ + QLatin1Char('/') + QFile::decodeName(event->name));
            else
                note(folder_);   // the folder itself, or lost events: everything may have changed
        }
    }
}

void FolderWatch::report()
{
    if (pending_.isEmpty()) return;
    const QStringList paths = std::exchange(pending_, {});
    // A copy: the callback may replace the callback or destroy the watch.
    if (const Callback callback = callback_) callback(paths);
}

}
