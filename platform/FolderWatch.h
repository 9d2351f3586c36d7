#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// Watches one folder (not its sub-folders) for files created, closed after writing, moved in or
// out, and deleted. Changes are gathered over the latency after the first one of a batch and then
// reported on the thread that owns the watch (the main thread), as the changed paths in the order
// they first changed, each once. Closing after writing is watched because a file being copied in
// is created long before its last byte arrives.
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

    // False when the watch cannot start (missing folder, no inotify); a running watch stays running.
    bool Start();
    void Stop();
    bool isRunning() const { return fd_ >= 0; }

private:
    void readEvents();
    void report();
    void note(const QString& path);

    QString folder_;
    int latencyMs_;
    int fd_ = -1;
    int wd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer batchTimer_;
    QStringList pending_;
    Callback callback_;
};

}
