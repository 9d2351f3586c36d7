#pragma once
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Thread.h"

// The update notice on the main thread: a flag that a finished check raises and nothing lowers. The
// operator window shows its update label when the flag is raised, at once if the window is open
// (connect to `raised`), otherwise in its Open (ask `isRaised`). Raising it never opens a window.
class UpdateNotice : public QObject {
    Q_OBJECT
public:
    static UpdateNotice& instance();   // lives on the main thread
    bool isRaised() const { return raised_; }
    void raise();                      // main thread only
    void resetForTest() { raised_ = false; }
signals:
    void raised();
private:
    UpdateNotice() = default;
    bool raised_ = false;
};

// One background update check, on a low-priority thread of its own: made with std::make_shared,
// given its addresses, started with Run and then left alone (a running check keeps itself alive).
// Several checks may run at once. When the feed names a newer version, the notice is raised on the
// main thread; nothing else is shown or logged, whatever fails.
class AutoUpdater : public platform::Thread {
public:
    AutoUpdater();
    ~AutoUpdater() override;

    std::string downloadurl;   // not read by the check; kept for whoever made it
    std::string updateurl;     // the version feed
    std::string urltest;       // the reachability file
    int32_t notify = 0;        // 1 when the operator window made it; not read by the check
    std::string urltext;       // the reachability file's whole body, compared without regard to case
    std::string shortversion;  // the program's version the feed is compared with (the build's)

    // The check itself, on the calling thread: true when the feed names a version newer than ours.
    bool FeedNamesNewerVersion() const;

    // The wait of each request; 30 s unless a test shortens it.
    static std::chrono::milliseconds RequestTimeout;

    // A check against the update server, started as the start-up sequence (notify 0), a show window
    // (0) or the operator window (1, which points downloadurl at the download page) start it. The
    // caller need not keep the result.
    static std::shared_ptr<AutoUpdater> StartCheck(int32_t notify);

    // How many checks have been made and have not finished yet (tests wait for 0).
    static int Running();

protected:
    void Event_Run() override;

private:
    void finished();
    std::atomic<bool> counted_{true};
};

// The update server's base address: PELLUCARTE_UPDATE_BASE when set, else the build's.
std::string UpdateServerBase();
// The download package on the update server, opened by the operator window's update label.
std::string UpdatePackageURL();

// Versions compared number by number ("1.10" is newer than "1.9"; "1.2" equals "1.2.0"); each part
// counts by its leading digits. True when candidate is newer than current.
bool IsNewerVersion(std::string_view candidate, std::string_view current);
