#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "intake/FolderUpdate.h"
#include "platform/FolderItem.h"
#include "platform/OrderedDict.h"
#include "platform/Picture.h"
#include "platform/Screens.h"
#include "platform/Window.h"
#include "show/ScreenSetup.h"
#include "show/ShowSettings.h"

namespace platform {
class Canvas;
class Timer;
}
namespace intake {
class FSEvents;
}

// The audience's window of one show: full screen on the show's monitor, it lists the show folder,
// composes one screen per step, cross-fades between screens, mirrors each into the operator's
// preview and shows the holding picture while it has nothing to show. Show 1's window is reached
// through SlideShowWindow(), show 2's through SlideShowWindow1().
class SlideShowWindow : public platform::Window, public intake::FolderUpdateView {
public:
    explicit SlideShowWindow(int show);
    ~SlideShowWindow() override;

    int show() const { return show_; }

    // ---- controls ----
    platform::Timer* Timer1 = nullptr;             // the slide tick
    platform::Timer* WindowCloseTimer = nullptr;   // the close after a failed start
    platform::Timer* TransitionTImer = nullptr;    // the cross-fade
    platform::Canvas* Canvas1 = nullptr;

    // ---- state ----
    // The photo list; a null item is the empty entry a new window's list starts with.
    std::vector<platform::FolderItem> files;
    int index = 0;
    platform::Picture p;                 // the current screen, for the operator's preview
    platform::Picture buf;               // the screen on show, the cross-fade's target
    platform::Picture LastImage;         // the cross-fade's start
    platform::Picture FinalImage;        // the cross-fade's current frame, what the canvas paints
    platform::Picture HoldingImagePic;   // the set's holding picture at screen size
    platform::Picture TextTag;           // the last caption tag made
    platform::FolderItem CurrentDirectory;
    intake::FSEvents* fs = nullptr;
    int TimerFire = 0;                   // seconds per slide
    platform::OrderedDict<std::string, std::string> NewArrival;   // file name -> proxy path
    std::optional<platform::ScreenRect> s;                         // the screen placed on at open
    ShowSettings Settings;               // the settings set read at the start
    // What the cross-fade reads the time from; a test may hold it still.
    std::function<std::chrono::steady_clock::time_point()> fadeClock = std::chrono::steady_clock::now;

    // ---- the show ----
    // Reads the settings set, lists the folder and shows the first screen. False when the set could
    // not be read: the user was told, and this window closes itself 100 ms later.
    bool run(const platform::FolderItem& folder);
    void CheckFolder(const platform::FolderItem& folder);
    // Lists the show folder again and plays the slide timer: a paused show from now, a playing one
    // on its own count. The index stays.
    void Striparray();
    // A new show folder chosen while the show runs: listed now, its first photo next; the slide
    // timer is left as it is.
    void changeShowFolder(const platform::FolderItem& folder);
    // Moves the index by step and composes the screen there: a step back on a grid shows the screen
    // before the current one. A step on an empty list does nothing; one onto the empty entry
    // composes nothing, and the showcurrent after it leaves the screen on show as it is.
    void getnext(int step);
    // The screen of the current step by the set's images per row; none when nothing could be composed.
    platform::Picture MakeGrid();
    // Shows the screen just composed: preview, cross-fade, hidden pointer. After a step onto the
    // empty entry only the pointer is hidden.
    void showcurrent();
    void movetoscreen(const std::optional<platform::ScreenRect>& screen, int flag);
    // The feature screen of the first new arrival, which leaves the list first; arrivals that do
    // not compose are dropped. False when none composed.
    bool JustIn();
    bool LoadfromDB();
    void CommandWindowUpdate(const platform::Picture& picture);
    // The caption tag of a name fitted to width (also kept as TextTag).
    platform::Picture DrawText(const std::string& text, int width);
    static platform::Picture RotateImage(const platform::Picture& picture, int degrees);

    // The slide timer's period in milliseconds, for seconds kept to 1..10.
    void setSlideSeconds(double seconds);

    // ---- handlers ----
    // A slide tick composed at once. The slide timer's own ticks compose beside the event loop
    // (tickBeside), so that the other show fades and steps meanwhile.
    void Timer1_Action();
    void WindowCloseTimer_Action();
    void TransitionTImer_Action();
    void Event_Open() override;
    void Event_Close() override;
    bool Event_KeyDown(const std::string& key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Resized() override;
    bool HelpCheckforUpdates_Action();

    // From a failed start on, the window shows nothing and only waits for its close.
    bool closing() const { return closing_; }

    // ---- the folder report of the show's source folder ----
    void recordNewArrival(const QString& name, const QString& proxyPath) override;
    void redrawBusyLabel() override;
    void showBusyIndicator() override;
    void rescan() override;

    // The screen the show composes for: the one its window covers.
    platform::ScreenRect compositionScreen() const;
    // Screens were plugged or unplugged: the window goes back to its own monitor, or covers the
    // main screen while that one is gone, and what it shows is made again for a screen of another size.
    void ScreensChanged();

private:
    enum class Made { Nothing, Step, Feature, Holding };
    // A step's screen: what it is made from, taken from the window when the step is decided, so that
    // it can be composed on another thread while the window goes on; then what came of it.
    struct Composition {
        int show = 1;
        std::vector<platform::FolderItem> files;
        int start = -1;        // where the step lands; -1: no step, only the arrivals
        int direction = 1;     // where a photo that does not compose is passed over to
        int rows = 0;
        ShowSettings settings;
        ScreenDecorations decorations;
        int width = 0, height = 0;
        bool portrait = false;
        std::vector<std::pair<std::string, std::string>> arrivals;   // feature: name, proxy, first first
        platform::Picture screen;   // none when nothing was composed
        int index = 0;              // where the step left the index
        int from = 0;               // the index the step's screen starts at
        Made made = Made::Nothing;
        std::string feature;        // the featured arrival's proxy
        size_t arrivalsTried = 0;
        bool emptyEntry = false;    // the step landed on the empty entry: nothing new to show
    };
    Composition plannedComposition();
    Composition plannedStep(int step);
    // The feature step: the first arrival leaves the list now, before it is composed.
    Composition plannedFeature();
    static void compose(Composition& c);
    // The composed screen becomes the screen on show; true when there was one.
    bool takeComposed(Composition& c);
    void tick(bool beside);
    void tickBeside();
    // A composition under way ends and is shown first: the steps keep their order.
    void finishComposition();
    void composed(const std::shared_ptr<Composition>& c);

    ScreenSetup screenSetup();
    int steppedTo(int step);
    // How many photos one screen of the set's layout holds.
    int pageSize();
    bool portrait() const;
    // The size the screens are composed at: the screen's, standing when the monitor is on its side.
    QSize composedSize() const;
    void paintCanvas(class QPainter& g);
    void hideBusy();
    void startFolderWatch();
    void stopFade();
    void placeOver(const platform::ScreenRect& screen);
    void composeAgain();

    int show_;
    ScreenDecorations decorations_;   // refreshed at each composition
    int fadeFrame_ = 0;               // the cross-fade's next frame
    std::chrono::steady_clock::time_point fadeArmed_;
    platform::Picture fadeFrom_;      // the cross-fade's start, at the size of the screen it fades to
    bool closing_ = false;
    // The monitor the show was placed on, known by its identity, and the screen the window covers:
    // the same, but for the main screen while that monitor is unplugged.
    std::optional<platform::ScreenIdentity> monitor_;
    std::optional<platform::ScreenRect> covers_;
    // What the screen on show was made of, so that it can be made again for another screen size.
    Made made_ = Made::Nothing;
    int madeFrom_ = 0;                // the index the step's screen starts at
    bool emptyStep_ = false;          // the last step landed on the empty entry, not yet shown
    std::string madeFeature_;         // the featured arrival's proxy
    // The slide tick's composition under way, and its thread.
    std::shared_ptr<Composition> composing_;
    std::thread composer_;
};

// For tests: called with the show's number on the thread that composes a step's screen, just
// before it does. None by default.
void setCompositionProbe(std::function<void(int show)> probe);

// Show 1's and show 2's windows: the open one, or a new one opened before it is returned.
class SlideShowWindow& SlideShowWindow();
class SlideShowWindow& SlideShowWindow1();
class SlideShowWindow& SlideShowWindowOf(int show);
// The open window of a show, or null; never opens one.
class SlideShowWindow* SlideShowWindowIfOpen();
class SlideShowWindow* SlideShowWindow1IfOpen();
class SlideShowWindow* SlideShowWindowIfOpen(int show);
