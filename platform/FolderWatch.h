#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

class QSocketNotifier;

namespace platform {

// Watches one folder (not its sub-folders) for files created, closed after writing, moved in or
// out, and deleted. Changes are gathered over the latency after the first one of a batch and then
// reported on the thread that owns the watch (the main thread), as the changed paths in the order
// they first changed, each once. Closing after writing is watched because a file being copied in
// is created long before its last byte arrives.
//
// The watch follows the folder's path, not the folder: when the folder at that path goes away
// (deleted, moved elsewhere, its link pointed elsewhere), the folder path itself is reported, and
// once a folder is at the path again (made again, put in place, or reached by a link) it is
// watched within about a second and the folder path is reported again. The watch never makes the
// folder.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QStringList& paths)>;

    explicit FolderWatch(QString folder, int latencyMs = 1000, QObject* parent = nullptr);
    ~FolderWatch() override;   // stops

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const QString& folder() const { return folder_; }
    int latencyMs() const { return latencyMs_; }
    void setLatencyMs(int ms);

    // False when the watch cannot start (missing folder, no inotify); a running watch stays running,
    // also while its folder is away.
    bool Start();
    void Stop();
    bool isRunning() const { return fd_ >= 0; }

    // How often the path is looked at for a folder that went away or came back.
    static constexpr int kPathCheckMs = 500;

private:
    void readEvents();
    void report();
    void note(const QString& path);
    // Watches the folder now at the path; false when there is none.
    bool addWatch();
    // Drops the watch of a folder no longer at the path (or whose watch has ended), and watches
    // the one there now.
    void followPath(bool watchEnded = false);

    QString folder_;
    int latencyMs_;
    int fd_ = -1;
    int wd_ = -1;   // -1 while no folder is at the path
    std::pair<quint64, quint64> watched_;   // the watched folder's device and inode
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer batchTimer_;
    QTimer pathTimer_;
    QStringList pending_;
    Callback callback_;
};

}
