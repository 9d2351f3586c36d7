#pragma once
#include "intake/ProxyConversion.h"
#include "platform/FolderWatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace intake {

class FolderUpdateView;
class ThumbUpdate;

// The folder watch of show 1's window (FSEvents1: show 2's). It watches the folder it is made for;
// each reported batch of changed paths runs one complete folder update over the show's watched
// folder of that moment. One pass covers every path of a batch, so a card dump of hundreds of
// photos costs one pass, not one per photo. The pass runs beside the event loop (see
// startFolderUpdate); stopping the watch, moving it or destroying it ends the pass under way.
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
    // Also ends the update under way: its conversions not begun are dropped, for the show's next
    // start to take up (catchUp).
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
    // number. The update does not depend on which path changed: it starts once the batch's last
    // path has been told. Reports told while an update runs fold into one more update after it.
    void Event_Callback(int index, int count, const QString& path, int flags, quint64 eventID);

    // True from the start of an update until it has ended (its rescan done), with the updates
    // folded into it.
    bool updating() const { return update_ != nullptr; }

    // One update at once, as a report would start it, when the watched folder holds photos
    // without proxies: a dump while the show was stopped, or a pass that a stop or a new folder
    // cut short. Nothing when every photo has its proxy.
    void catchUp();

    // While one lives, reports start no update: they fold into one that starts when it goes.
    class Hold {
    public:
        explicit Hold(FSEvents* watch);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<FSEvents> watch_;
    };

protected:
    FSEvents(int show, const QString& folder, int latencyMs, QObject* parent);

private:
    void makeWatch(const QString& folder, int latencyMs);
    void runFolderUpdates();
    bool startOneUpdate();
    void updateEnded(quint64 number);
    void endUpdate();
    void setHeld(bool held);

    int show_;
    std::unique_ptr<platform::FolderWatch> watch_;
    quint64 nextEventId_ = 1;
    std::function<ShowState()> state_;
    std::function<FolderUpdateView*()> view_;
    bool updateDue_ = false;
    bool held_ = false;
    std::unique_ptr<ThumbUpdate> update_;
    quint64 updates_ = 0;   // updates started
};

class FSEvents1 : public FSEvents {
    Q_OBJECT
public:
    explicit FSEvents1(const QString& folder, int latencyMs = 1000, QObject* parent = nullptr)
        : FSEvents(2, folder, latencyMs, parent) {}
};

}
