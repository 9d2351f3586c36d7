#pragma once
#include <QObject>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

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

// One background update check. Made, given its addresses, started with Run and then left alone: the
// check owns itself and ends on its own. Several checks may run at once.
class AutoUpdater {
public:
    AutoUpdater();

    std::string downloadurl;   // not read by the check; kept for whoever made it
    std::string updateurl;     // the version feed
    std::string urltest;       // the reachability file
    int32_t notify = 0;        // 1 when the operator window made it; not read by the check
    std::string urltext;       // the reachability file's whole body, compared without regard to case
    std::string shortversion;  // the program's version the feed is compared with (the build's)

    // Starts the check on a low-priority thread of its own and hands this object to it (it must have
    // been made with new). When the feed names a newer version, the notice is raised on the main thread.
    void Run();

    // The check itself, on the calling thread: true when the feed names a version newer than ours.
    bool Event_Run() const;

    // The wait of each request; 30 s unless a test shortens it.
    static std::chrono::milliseconds RequestTimeout;

    // A check against the update server, as the start-up sequence (notify 0), a show window (0) or the
    // operator window (1, which points downloadurl at the download page) start it.
    static void StartCheck(int32_t notify);

    // How many checks are still running (tests wait for 0).
    static int Running();
};

// The update server's base address: PELLUCARTE_UPDATE_BASE when set, else the build's.
std::string UpdateServerBase();
// The download package on the update server, opened by the operator window's update label.
std::string UpdatePackageURL();

// Versions compared number by number ("1.10" is newer than "1.9"; "1.2" equals "1.2.0"); each part
// counts by its leading digits. True when candidate is newer than current.
bool IsNewerVersion(std::string_view candidate, std::string_view current);
