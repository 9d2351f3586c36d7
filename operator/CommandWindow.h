#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/FolderItem.h"
#include "platform/Screens.h"
#include "platform/Window.h"

namespace platform {
class BevelButton;
class BusyWheel;
class Canvas;
class CheckBox;
class Control;
class GroupBox;
class Label;
class PopupMenu;
class PushButton;
class TextField;
class Timer;
class UpDownArrows;
}

// The controls of one show's panel. Show 1's and show 2's panels are the same controls under the
// names the window gives them (SettingsPop / SettingsPop2, Playbtn / Playbtn1, ...).
struct ShowPanel {
    int show = 1;
    platform::GroupBox* Group = nullptr;                // GroupBox1 / GroupBox2
    platform::Canvas* PreviewCanvas = nullptr;
    platform::TextField* SlideSpeedText = nullptr;
    platform::UpDownArrows* SlideSpeedArrows = nullptr;
    platform::PopupMenu* MonitorPop = nullptr;
    platform::BevelButton* PrevBtn = nullptr;
    platform::BevelButton* Playbtn = nullptr;
    platform::BevelButton* NextBtn = nullptr;
    platform::GroupBox* SourceGroup = nullptr;          // SlideshowGroup / SlideShow1Group
    platform::Label* FolderCaption = nullptr;           // StaticText2 / StaticText3
    platform::Label* DirectoryNameText = nullptr;
    platform::PushButton* SelectBtn = nullptr;          // PushButton1 / PushButton3
    platform::PopupMenu* SettingsPop = nullptr;
    platform::PushButton* StartSlideshowBtn = nullptr;
    platform::CheckBox* Portrait = nullptr;             // Portrait1 / Portrait2
    platform::Label* FileUpdateText = nullptr;
    platform::BusyWheel* FileUpdateWheel = nullptr;
    platform::Timer* BtnToggle = nullptr;               // the play button's icon swap
    bool IsPlaying = false;                             // the play button shows Play_Btn
};

// The operator window: one panel per show, the shared buttons and the update notice. There is at
// most one; reach it through CommandWindow() (which makes and opens it) or CommandWindowIfOpen().
class CommandWindow : public platform::Window {
public:
    CommandWindow();
    ~CommandWindow() override;

    // Monitor numbers, 1-based: the show's window covers screen number - 1.
    int Slideshow = 0;      // show 1
    int Slideshow1 = 0;     // show 2
    // The show folders the shows start on.
    platform::FolderItem SlideshowSource;
    platform::FolderItem SlideshowSource2;

    // Panel 1.
    platform::GroupBox* GroupBox1 = nullptr;
    platform::Canvas* PreviewCanvas = nullptr;
    platform::TextField* SlideSpeedText = nullptr;
    platform::UpDownArrows* SlideSpeedArrows = nullptr;
    platform::PopupMenu* MonitorPop = nullptr;
    platform::BevelButton* PrevBtn = nullptr;
    platform::BevelButton* Playbtn = nullptr;
    platform::BevelButton* NextBtn = nullptr;
    platform::GroupBox* SlideshowGroup = nullptr;
    platform::Label* StaticText2 = nullptr;
    platform::Label* DirectoryNameText = nullptr;
    platform::PushButton* PushButton1 = nullptr;
    platform::PopupMenu* SettingsPop = nullptr;
    platform::PushButton* StartSlideshowBtn = nullptr;
    platform::CheckBox* Portrait1 = nullptr;
    platform::Label* FileUpdateText = nullptr;
    platform::BusyWheel* FileUpdateWheel = nullptr;
    // Panel 2.
    platform::GroupBox* GroupBox2 = nullptr;
    platform::Canvas* PreviewCanvas1 = nullptr;
    platform::TextField* SlideSpeedText1 = nullptr;
    platform::UpDownArrows* SlideSpeedArrows1 = nullptr;
    platform::PopupMenu* MonitorPop1 = nullptr;
    platform::BevelButton* PrevBtn1 = nullptr;
    platform::BevelButton* Playbtn1 = nullptr;
    platform::BevelButton* NextBtn1 = nullptr;
    platform::GroupBox* SlideShow1Group = nullptr;
    platform::Label* StaticText3 = nullptr;
    platform::Label* DirectoryNameText1 = nullptr;
    platform::PushButton* PushButton3 = nullptr;
    platform::PopupMenu* SettingsPop2 = nullptr;
    platform::PushButton* StartSlideshowBtn1 = nullptr;
    platform::CheckBox* Portrait2 = nullptr;
    platform::Label* FileUpdateText1 = nullptr;
    platform::BusyWheel* FileUpdateWheel1 = nullptr;
    // Shared.
    platform::BevelButton* ResizeBtn = nullptr;
    platform::PushButton* HideCommandWindowBtn = nullptr;
    platform::PushButton* PushButton2 = nullptr;
    platform::Label* UpdateText = nullptr;
    // Timers.
    platform::Timer* SizerToggleTimer = nullptr;
    platform::Timer* BtnToggle = nullptr;
    platform::Timer* BtnToggle1 = nullptr;
    platform::Timer* OpenPrefs = nullptr;
    platform::Timer* OpenWizard = nullptr;
    platform::Timer* SettingsRetry = nullptr;            // the lists, while a lock kept them from the sets

    // A show's panel (show 1 or 2), monitor number and show folder.
    ShowPanel& panel(int show) { return show == 2 ? panel2_ : panel1_; }
    int& monitorOf(int show) { return show == 2 ? Slideshow1 : Slideshow; }
    platform::FolderItem& sourceOf(int show) { return show == 2 ? SlideshowSource2 : SlideshowSource; }
    // A control by its name, or null.
    platform::Control* control(const std::string& name) const;

    // Refills both settings-set lists from the settings database. Each list stays on the set it
    // showed while that set is still stored, else it goes to its first row. When another program's
    // lock keeps the sets from being read, the operator is told once, and the lists are filled
    // as soon as the sets can be read.
    void PopulateSettingsList();

    // The name of the set the panel's show is on: its list's last chosen set, by ID, under its
    // name in the settings database now; "" when none is chosen or the set is gone. Never the
    // placeholder or the manager's row.
    std::string chosenSetName(int show) const;
    // The settings manager has closed: a list still on its "Add/Remove..." row shows the set it
    // was on before again.
    void showChosenSets();

    // The Start buttons' action: starts the show, or stops it when it runs.
    void StartSlide1() { StartSlide(1); }
    void StartSlide2() { StartSlide(2); }
    void StartSlide(int show);
    // The operator's press of a panel's Start button (or Return on it): StartSlide, and a show
    // that starts builds the proxies its watched folder lacks.
    void StartSlideshowBtn_Action(int show);
    // Starts the show's window on the folder (its parent when it is a file); true when it started.
    bool run(const platform::FolderItem& folder) { return runShow(1, folder); }
    bool run1(const platform::FolderItem& folder) { return runShow(2, folder); }
    bool runShow(int show, const platform::FolderItem& folder);

    // Whether the panel's show runs, as its Start button tells it.
    bool isRunning(int show) const;

    // The steering of a running show, as the panel's controls do it.
    void PlayPressed(int show);
    void PrevPressed(int show);
    void NextPressed(int show);
    void IntervalLostFocus(int show);
    void IntervalStep(int show, int delta);

    // The change handling of a panel's lists and portrait box (also when code changes them).
    void MonitorChanged(int show);
    // Screens were plugged or unplugged: both monitor lists list the screens as they are now, and
    // each names its show's monitor by its new number.
    void ScreensChanged();
    void SettingsChanged(int show);
    void PortraitChanged(int show);

    // The width toggle's action: narrow when wide, wide when narrow.
    void SizerToggleTimer_Action();
    // "Hide Controls": the window hides and a running show has the keys.
    void HideControls();

    void Event_Open() override;
    bool Event_KeyDown(const std::string& key) override;

    // Closing: the save prompt, then the end of the program.
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    // The start-up state: both panels saved on request at quit, restored when the window opens.
    void SaveOnClose();
    void LoadStartUp();
    void AutoStartProxyCheck1();
    void AutoStartProxyCheck2();

    // "Create Slideshow Settings...", the timers by which the editor and the wizard open each
    // other, the update notice and the Help menu's items.
    void PushButton2_MouseUp();
    void OpenPrefs_Action();
    void OpenWizard_Action();
    void UpdateText_MouseUp();
    void AddMenuHandlers();
    bool _HelpCheckforUpdates_Action();
    bool _AppleAboutthisapplication_Action();
    bool _AppHelpDoc_Action();

private:
    void createControls();
    void bindHandlers();
    void bindSettingsButtonAndMenus();
    void panelStopped(int show);
    bool startReady(int show);
    int rowOfSet(const std::string& id) const;
    void refillSettingsLists(bool waitForLock);
    void applyStartRule(int show);
    void placeAnchored();
    void moveShow(int show, int monitor);
    void followPlayState(int show, class SlideShowWindow& window);
    void showPlayState(int show);

    ShowPanel panel1_, panel2_;
    std::map<std::string, platform::Control*> controls_;
    // The ID of each set row of the lists (the rows after the first separator), and the ID of the
    // set each panel last chose ("" for none), so that a refill can find it again.
    std::vector<std::string> setIds_;
    std::string chosenSetId_[2];
    bool setsLocked_ = false;   // the last refill met another program's lock
    // The screens the monitor rows were made from, and the monitor each list named that is now
    // unplugged.
    std::vector<platform::ScreenIdentity> listedScreens_;
    std::optional<platform::ScreenIdentity> awaitedMonitor_[2];
    int lastStarted_ = 1;   // the show whose start succeeded last
};

// The operator window, made and opened when none is open.
class CommandWindow& CommandWindow();
// The open operator window, or null; never makes one.
class CommandWindow* CommandWindowIfOpen();
