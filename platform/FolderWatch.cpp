#include "platform/FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace platform {

Q_LOGGING_CATEGORY(lcFolderWatch, "pellucarte.folderwatch")

namespace {

constexpr uint32_t kWatchedEvents =
    IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
// The watched folder has left the path, or its watch has ended.
constexpr uint32_t kEndEvents = IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;
constexpr uint32_t kSelfEvents = kEndEvents | IN_MOVE_SELF;

}

FolderWatch::FolderWatch(QString folder, int latencyMs, QObject* parent)
    : QObject(parent), folder_(QDir::cleanPath(std::move(folder))), latencyMs_(std::max(0, latencyMs))
{
    batchTimer_.setSingleShot(true);
    connect(&batchTimer_, &QTimer::timeout, this, &FolderWatch::report);
    // Inotify tells nothing when a link on the path, or a folder above it, changes: the path is
    // looked at as well.
    pathTimer_.setInterval(kPathCheckMs);
    connect(&pathTimer_, &QTimer::timeout, this, [this] { followPath(); });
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
    if (!addWatch()) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatch::readEvents);
    pathTimer_.start();
    return true;
}

void FolderWatch::Stop()
{
    batchTimer_.stop();
    pathTimer_.stop();
    pending_.clear();
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);   // drops the watch with it
        fd_ = -1;
        wd_ = -1;
    }
}

namespace {

// The device and inode of the folder at the path, links followed.
std::optional<std::pair<quint64, quint64>> folderAt(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return std::pair<quint64, quint64>(st.st_dev, st.st_ino);
}

}

bool FolderWatch::addWatch()
{
    const QByteArray path = QFile::encodeName(folder_);
    const auto before = folderAt(path);
    if (!before) return false;
    const int wd = inotify_add_watch(fd_, path.constData(), kWatchedEvents | IN_ONLYDIR);
    if (wd < 0) return false;
    // Swapped while the watch was being added: which folder is watched is unsure, so none is.
    if (folderAt(path) != before) {
        inotify_rm_watch(fd_, wd);
        return false;
    }
    wd_ = wd;
    watched_ = *before;
    return true;
}

void FolderWatch::followPath(bool watchEnded)
{
    if (fd_ < 0) return;
    const auto now = folderAt(QFile::encodeName(folder_));
    // A folder made again at once may get the deleted one's inode number: an ended watch is
    // replaced whatever the numbers say.
    if (wd_ >= 0 && !watchEnded && now == watched_) return;
    if (wd_ >= 0) {
        // What happens to that folder from now on no longer concerns the path.
        inotify_rm_watch(fd_, wd_);
        wd_ = -1;
        qCWarning(lcFolderWatch, "Folder watch: %s is gone; waiting for a folder at that path.", qUtf8Printable(folder_));
        note(folder_);
    }
    if (now && addWatch()) {
        qCWarning(lcFolderWatch, "Folder watch: %s is back and watched again.", qUtf8Printable(folder_));
        note(folder_);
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
    bool selfChanged = false, watchEnded = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;   // EAGAIN: drained
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                note(folder_);   // lost events: everything may have changed
                continue;
            }
            // A watch dropped earlier: its folder is no longer the one at the path.
            if (wd_ < 0 || event->wd != wd_) continue;
            if (event->mask & kSelfEvents) selfChanged = true;
            if (event->mask & kEndEvents) watchEnded = true;
            else if (event->len > 0) note(folder_ + QLatin1Char('/') + QFile::decodeName(event->name));
        }
    }
    if (selfChanged) followPath(watchEnded);
}

void FolderWatch::report()
{
    if (pending_.isEmpty()) return;
    const QStringList paths = std::exchange(pending_, {});
    // A copy: the callback may replace the callback or destroy the watch.
    if (const Callback callback = callback_) callback(paths);
}

}
