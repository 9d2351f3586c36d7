#pragma once
#include "intake/ProxyConversion.h"
#include "platform/FolderWatch.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace intake {

class FolderUpdateView;

// The folder watch of show 1's window (FSEvents1: show 2's). It watches the folder it is made for;
// each reported batch of changed paths runs one complete folder update over the show's watched
// folder of that moment. One pass covers every path of a batch, so a card dump of hundreds of
// photos costs one pass, not one per photo.
class FSEvents : public QObject {
    Q_OBJECT
public:
    // What the update reads of its show at each report.
    struct ShowState {
        QString watchedFolder;
        int longSide = 1400;
        int qualitySetting = 100;
    };

    explicit FSEvents(const QString& folder, int latencyMs = 1000, QObject* parent = nullptr);
    ~FSEvents() override;

    bool Start();
    void Stop();
    // Watches folder from now on instead of the folder before, started; false when the watch
    // cannot start there.
    bool WatchFolder(const QString& folder);
    bool isRunning() const;
    const QString& folder() const;

    // By default the show's Items globals: WatchDirectory(1), MaxThumbSize1/2, CompressionSet1/2.
    void setShowState(std::function<ShowState()> state) { state_ = std::move(state); }
    ShowState showState() const;
    // The show's windows; none (null) makes a report do nothing.
    void setView(std::function<FolderUpdateView*()> view) { view_ = std::move(view); }

    // One changed path of a batch: index within the batch, batch size, the path, flags and event
    // number. The update does not depend on which path changed: it runs once the batch's last path
    // has been told. A report told while an update runs (the update let the event loop in) is
    // folded into one more update after it.
    void Event_Callback(int index, int count, const QString& path, int flags, quint64 eventID);

protected:
    FSEvents(int show, const QString& folder, int latencyMs, QObject* parent);

private:
    void makeWatch(const QString& folder, int latencyMs);
    void runFolderUpdates();
    void runOneUpdate();

    int show_;
    std::unique_ptr<platform::FolderWatch> watch_;
    quint64 nextEventId_ = 1;
    std::function<ShowState()> state_;
    std::function<FolderUpdateView*()> view_;
    bool updateDue_ = false;
    bool updating_ = false;
};

class FSEvents1 : public FSEvents {
    Q_OBJECT
public:
    explicit FSEvents1(const QString& folder, int latencyMs = 1000, QObject* parent = nullptr)
        : FSEvents(2, folder, latencyMs, parent) {}
};

}
