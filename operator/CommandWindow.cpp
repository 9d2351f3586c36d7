#include "operator/CommandWindow.h"

#include <QColor>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "intake/FSEvents.h"
#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindowLayout.h"
#include "operator/MonitorRule.h"
#include "operator/PreviewLetterBox.h"
#include "operator/SettingsDeleteWindow.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Convert.h"
#include "platform/DialogOwner.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/TextField.h"
#include "platform/TextOutputStream.h"
#include "platform/Timer.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/AutoUpdater.h"
#include "shell/ProjectPictures.h"
#include "show/SlideShowWindow.h"

using platform::sameText;
namespace Layout = CommandWindowLayout;

namespace {

constexpr const char* kSetsPlaceholder = "Select Slideshow Settings...";
constexpr const char* kManagerRow = "Add/Remove...";
constexpr const char* kMonitorPlaceholder = "Select a Monitor...";
constexpr const char* kNoFolder = "Not Selected";
const QColor kAlertRed(201, 0, 0);

platform::WindowSlot<class CommandWindow>& slot()
{
    static platform::WindowSlot<class CommandWindow> theSlot;
    return theSlot;
}

// The show windows as this window reaches them: opening one only to start a show; asking and
// steering never opens one.
class SlideShowWindow* existingShow(int show) { return SlideShowWindowIfOpen(show); }
class SlideShowWindow& openShow(int show) { return SlideShowWindowOf(show); }

void addMonitorRows(platform::PopupMenu* pop, int screens)
{
    for (int k = 1; k <= screens; ++k) pop->AddRow("Monitor " + std::to_string(k));
}

platform::Picture pictureNamed(const char* accessor)
{
    if (!accessor) return {};
    for (const ProjectPictures::Entry& entry : ProjectPictures::all())
        if (std::string_view(entry.accessor) == accessor) return entry.get();
    return {};
}

bool isReturn(const std::string& key) { return key == "\r" || key == "\x03"; }

// An interval as the field shows it: a plain decimal number (4, 1.5).
std::string intervalText(double seconds) { return QString::number(seconds, 'g', 15).toStdString(); }

}

class CommandWindow& CommandWindow() { return slot().get(); }
class CommandWindow* CommandWindowIfOpen() { return slot().existing(); }

CommandWindow::CommandWindow() : platform::Window(Kind::Document)
{
    // Every box and question opens over the controls, on the operator's screen: never on a show's.
    platform::setDialogOwner([]() -> platform::Window* { return CommandWindowIfOpen(); });
    setTitle("Pellucarte™ Controls");
    // A close box only: the window is never minimised or maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedContentSize(Layout::NarrowWidth, Layout::Height);
    createControls();
    bindHandlers();
    bindSettingsButtonAndMenus();
}

CommandWindow::~CommandWindow() = default;

platform::Control* CommandWindow::control(const std::string& name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void CommandWindow::createControls()
{
    for (const char* name : Layout::creationOrder()) {
        int show = 0;
        const Layout::Place* place = Layout::find(name, &show);
        const int dx = show == 2 ? place->dx2 : 0;
        const int dy = show == 2 ? place->dy2 : 0;
        QWidget* parent = content();
        if (place->parent) {
            const Layout::Place* parentPlace = Layout::find(place->parent);
            parent = control(show == 2 ? parentPlace->name2 : parentPlace->name)->asWidget();
        }
        const int left = place->left + dx, top = place->top + dy, w = place->width, h = place->height;
        platform::Control* made = nullptr;
        switch (place->kind) {
        case Layout::Kind::Group: made = new platform::GroupBox(parent, name, left, top, w, h); break;
        case Layout::Kind::Canvas: {
            auto* canvas = new platform::Canvas(parent, name, left, top, w, h);
            canvas->setBackdrop(pictureNamed(place->picture));
            made = canvas;
            break;
        }
        case Layout::Kind::Field: made = new platform::TextField(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Arrows: made = new platform::UpDownArrows(parent, name, left, top, w, h); break;
        case Layout::Kind::Popup: {
            auto* pop = new platform::PopupMenu(parent, name, left, top, w, h);
            pop->AddRow(place->text);
            pop->setListIndex(0);
            made = pop;
            break;
        }
        case Layout::Kind::Bevel: {
            auto* bevel = new platform::BevelButton(parent, name, left, top, w, h, place->text);
            bevel->setIcon(pictureNamed(place->picture));
            made = bevel;
            break;
        }
        case Layout::Kind::Push: made = new platform::PushButton(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Label: made = new platform::Label(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Check: made = new platform::CheckBox(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Wheel: made = new platform::BusyWheel(parent, name, left, top, w, h); break;
        }
        made->setHelpTag(place->helpTag);
        made->asWidget()->setEnabled(place->enabled);
        made->asWidget()->setVisible(place->visible);
        controls_[name] = made;
    }

    auto get = [this]<class T>(T*& member, const char* name) { member = dynamic_cast<T*>(control(name)); };
    get(GroupBox1, "GroupBox1");
    get(PreviewCanvas, "PreviewCanvas");
    get(SlideSpeedText, "SlideSpeedText");
    get(SlideSpeedArrows, "SlideSpeedArrows");
    get(MonitorPop, "MonitorPop");
    get(PrevBtn, "PrevBtn");
    get(Playbtn, "Playbtn");
    get(NextBtn, "NextBtn");
    get(SlideshowGroup, "SlideshowGroup");
    get(StaticText2, "StaticText2");
    get(DirectoryNameText, "DirectoryNameText");
    get(PushButton1, "PushButton1");
    get(SettingsPop, "SettingsPop");
    get(StartSlideshowBtn, "StartSlideshowBtn");
    get(Portrait1, "Portrait1");
    get(FileUpdateText, "FileUpdateText");
    get(FileUpdateWheel, "FileUpdateWheel");
    get(GroupBox2, "GroupBox2");
    get(PreviewCanvas1, "PreviewCanvas1");
    get(SlideSpeedText1, "SlideSpeedText1");
    get(SlideSpeedArrows1, "SlideSpeedArrows1");
    get(MonitorPop1, "MonitorPop1");
    get(PrevBtn1, "PrevBtn1");
    get(Playbtn1, "Playbtn1");
    get(NextBtn1, "NextBtn1");
    get(SlideShow1Group, "SlideShow1Group");
    get(StaticText3, "StaticText3");
    get(DirectoryNameText1, "DirectoryNameText1");
    get(PushButton3, "PushButton3");
    get(SettingsPop2, "SettingsPop2");
    get(StartSlideshowBtn1, "StartSlideshowBtn1");
    get(Portrait2, "Portrait2");
    get(FileUpdateText1, "FileUpdateText1");
    get(FileUpdateWheel1, "FileUpdateWheel1");
    get(ResizeBtn, "ResizeBtn");
    get(HideCommandWindowBtn, "HideCommandWindowBtn");
    get(PushButton2, "PushButton2");
    get(UpdateText, "UpdateText");

    for (platform::Label* busy : {FileUpdateText, FileUpdateText1}) {
        busy->setBold(true);
        busy->setTextColor(kAlertRed);
    }
    UpdateText->setAlignment(platform::Label::Align::Center);
    UpdateText->setUnderline(true);
    UpdateText->setTextColor(kAlertRed);
    for (platform::TextField* field : {SlideSpeedText, SlideSpeedText1}) field->setAlignment(platform::TextField::Align::Right);

    SizerToggleTimer = new platform::Timer(this, 0, 5);
    BtnToggle = new platform::Timer(this, 0, 10);
    BtnToggle1 = new platform::Timer(this, 0, 10);
    OpenPrefs = new platform::Timer(this, 0, 100);
    OpenWizard = new platform::Timer(this, 0, 100);
    SettingsRetry = new platform::Timer(this, 0, 1000);

    panel1_ = {1, GroupBox1, PreviewCanvas, SlideSpeedText, SlideSpeedArrows, MonitorPop, PrevBtn, Playbtn, NextBtn,
               SlideshowGroup, StaticText2, DirectoryNameText, PushButton1, SettingsPop, StartSlideshowBtn, Portrait1,
               FileUpdateText, FileUpdateWheel, BtnToggle, false};
    panel2_ = {2, GroupBox2, PreviewCanvas1, SlideSpeedText1, SlideSpeedArrows1, MonitorPop1, PrevBtn1, Playbtn1,
               NextBtn1, SlideShow1Group, StaticText3, DirectoryNameText1, PushButton3, SettingsPop2,
               StartSlideshowBtn1, Portrait2, FileUpdateText1, FileUpdateWheel1, BtnToggle1, false};
}

void CommandWindow::bindHandlers()
{
    for (int show : {1, 2}) {
        ShowPanel& p = panel(show);
        p.StartSlideshowBtn->onAction = [this, show] { StartSlideshowBtn_Action(show); };
        p.Playbtn->onAction = [this, show] { PlayPressed(show); };
        p.PrevBtn->onAction = [this, show] { PrevPressed(show); };
        p.NextBtn->onAction = [this, show] { NextPressed(show); };
        p.Portrait->onAction = [this, show] { PortraitChanged(show); };
        p.SlideSpeedText->onLostFocus = [this, show] { IntervalLostFocus(show); };
        // Return commits the field as leaving it does. It may start this panel's show, never the
        // other panel's: the key stops here.
        p.SlideSpeedText->onKeyDown = [this, show](const std::string& key) {
            if (!isReturn(key)) return false;
            IntervalLostFocus(show);
            if (startReady(show)) panel(show).StartSlideshowBtn->Push();
            return true;
        };
        p.SlideSpeedArrows->onUp = [this, show] { IntervalStep(show, +1); };
        p.SlideSpeedArrows->onDown = [this, show] { IntervalStep(show, -1); };
        p.MonitorPop->onChange = [this, show] { MonitorChanged(show); };
        p.SettingsPop->onChange = [this, show] { SettingsChanged(show); };
        p.BtnToggle->Action = [this, show] { showPlayState(show); };
    }
    PreviewCanvas->onPaint = [this](QPainter& painter) {
        if (!sameText(StartSlideshowBtn->Caption(), "stop")) return;
        class SlideShowWindow* show = existingShow(1);
        if (!show || show->p.isNull()) return;
        const QImage preview =
            platform::drawableImage(letterBoxed(show->p, PreviewCanvas->width(), PreviewCanvas->height()));
        painter.drawImage(0, 0, preview);
    };
    SettingsPop2->onOpen = [this] { PopulateSettingsList(); };
    SettingsRetry->Action = [this] { refillSettingsLists(false); };
    MonitorPop1->onOpen = [this] { addMonitorRows(MonitorPop1, platform::ScreenCount()); };
    platform::OnScreensChanged(this, [this] { ScreensChanged(); });
    PushButton1->onAction = [] { intake::openThumbnailSheet(1); };
    PushButton3->onAction = [] { intake::openThumbnailSheet(2); };
    ResizeBtn->onAction = [this] { SizerToggleTimer->setMode(1); };
    SizerToggleTimer->Action = [this] { SizerToggleTimer_Action(); };
    // The accessor, not this class's constructor.
    HideCommandWindowBtn->onAction = [] { ::CommandWindow().HideControls(); };
    QObject::connect(&UpdateNotice::instance(), &UpdateNotice::raised, this, [this] { UpdateText->setVisible(true); });
}

void CommandWindow::Event_Open()
{
    Items::MaxThumbSize2 = 1400;
    Items::CompressionSet2 = 100;
    Items::MaxThumbSize1 = 1400;
    Items::CompressionSet1 = 100;

    const int screens = platform::ScreenCount();
    if (screens >= 2) {
        Slideshow = 2;
        Slideshow1 = 1;
    } else {
        Slideshow = 1;
    }

    setLeft(2);
    setTop(40);

    if (screens >= 2) {
        ResizeBtn->setVisible(true);
        ResizeBtn->setIcon(ProjectPictures::Contract());
        ResizeBtn->setHelpTag("Show Single Slideshow Controls");
        setFixedContentSize(Layout::WideWidth, Layout::Height);
    } else {
        ResizeBtn->setVisible(false);
        MonitorPop->setVisible(false);
        MonitorPop1->setVisible(false);
        Slideshow = 1;
    }
    placeAnchored();

    if (platform::MenuItem* item = MenuItemNamed("HelpCheckforUpdates")) item->setEnabled(true);

    DirectoryNameText->setText(kNoFolder);
    DirectoryNameText1->setText(kNoFolder);

    addMonitorRows(MonitorPop, screens);
    listedScreens_ = platform::ScreenIdentities();

    PopulateSettingsList();

    if (UpdateNotice::instance().isRaised()) UpdateText->setVisible(true);

    // Until the operator clicks or tabs into a control, the keys go to the window itself: Return
    // presses the default Start, Space and the arrows do nothing.
    ClearFocus();

    LoadStartUp();
}

bool CommandWindow::Event_KeyDown(const std::string& key)
{
    // Return and Enter press a default Start button, as in a dialog; but only to start a show: a
    // key meant for a field must never black out a running one.
    if (!isReturn(key)) return false;
    for (int show : {1, 2}) {
        if (startReady(show)) {
            panel(show).StartSlideshowBtn->Push();
            return true;
        }
    }
    return false;
}

// Return may press this panel's Start: the default button of a stopped show, in view.
bool CommandWindow::startReady(int show)
{
    platform::PushButton* start = panel(show).StartSlideshowBtn;
    const bool inView = start->mapTo(content(), QPoint(0, 0)).x() < Width();
    return start->Default() && start->isEnabled() && inView && !isRunning(show);
}

void CommandWindow::HideControls()
{
    Hide();
    // The keys go to a show, never to no window: the one started last, else the other one running.
    for (int show : {lastStarted_, lastStarted_ == 2 ? 1 : 2})
        if (class SlideShowWindow* window = existingShow(show); window && isRunning(show)) {
            window->BringToFront();
            return;
        }
}

void CommandWindow::placeAnchored()
{
    const int shift = Width() - Layout::NarrowWidth;
    for (const Layout::Place& place : Layout::places())
        if (place.rightAnchored) control(place.name)->setLeft(place.left + shift);
}

void CommandWindow::SizerToggleTimer_Action()
{
    if (Width() == Layout::WideWidth) {
        setFixedContentSize(Layout::NarrowWidth, Layout::Height);
        ResizeBtn->setIcon(ProjectPictures::Expand());
        ResizeBtn->setHelpTag("Show Dual Slideshow Controls");
    } else {
        setFixedContentSize(Layout::WideWidth, Layout::Height);
        ResizeBtn->setIcon(ProjectPictures::Contract());
        ResizeBtn->setHelpTag("Show Single Slideshow Controls");
    }
    placeAnchored();
}

// ---- settings-set lists ----

void CommandWindow::PopulateSettingsList()
{
    // A lock that already kept the sets out does not hold the window up again: the retry waits.
    refillSettingsLists(!setsLocked_);
}

void CommandWindow::refillSettingsLists(bool waitForLock)
{
    std::optional<platform::RecordSet> rows;
    bool locked = false;
    if (PrefsModule::PelSettingsDB) {
        platform::Database& db = *PrefsModule::PelSettingsDB;
        const int wait = db.lockWait();
        if (!waitForLock) db.setLockWait(0);
        rows = db.SQLSelect("SELECT ID, SettingsName FROM Setup");
        db.setLockWait(wait);
        locked = !rows && db.Locked();
        if (!rows && !locked) qWarning("The settings sets could not be listed: %s", db.ErrorMessage().c_str());
    }
    // Still locked: the lists stay as the lock left them.
    if (locked && setsLocked_) return;

    // A refill after an edit must not take a running show's set from its panel: the panel, the
    // show and the saved start-up state would no longer agree.
    const std::string keep1 = chosenSetId_[0], keep2 = chosenSetId_[1];
    SettingsPop->DeleteAllRows();
    SettingsPop2->DeleteAllRows();
    setIds_.clear();
    SettingsPop->AddRow(kSetsPlaceholder);
    SettingsPop2->AddRow(kSetsPlaceholder);
    if (rows && !rows->Eof()) {
        SettingsPop->AddSeparator();
        SettingsPop2->AddSeparator();
        for (; !rows->Eof(); rows->MoveNext()) {
            const std::string name = rows->Field("SettingsName").StringValue();
            setIds_.push_back(rows->Field("ID").StringValue());
            SettingsPop->AddRow(name);
            SettingsPop2->AddRow(name);
        }
        rows->Close();
        SettingsPop->AddSeparator();
        SettingsPop2->AddSeparator();
        SettingsPop->AddRow(kManagerRow);
        SettingsPop2->AddRow(kManagerRow);
    }
    SettingsPop->setListIndex(rowOfSet(keep1));
    SettingsPop2->setListIndex(rowOfSet(keep2));

    setsLocked_ = locked;
    SettingsRetry->setMode(locked ? 2 : 0);
    // Empty lists would look as if every set were lost. Said once the window is up, over it.
    if (locked)
        QTimer::singleShot(0, this, [] {
            platform::MsgBox(std::string("Another program is using your settings file, so your slideshow settings "
                                         "cannot be listed yet.") +
                             platform::EndOfLine + platform::EndOfLine +
                             "They appear in the lists as soon as the file is free.");
        });
}

// The lists' row of the set with this ID; the first row for none or a set no longer listed.
int CommandWindow::rowOfSet(const std::string& id) const
{
    if (id.empty()) return 0;
    const auto it = std::find(setIds_.begin(), setIds_.end(), id);
    return it == setIds_.end() ? 0 : static_cast<int>(it - setIds_.begin()) + 2;
}

void CommandWindow::showChosenSets()
{
    for (int show : {1, 2}) {
        platform::PopupMenu* list = panel(show).SettingsPop;
        if (sameText(list->Text(), kManagerRow)) list->setListIndex(rowOfSet(chosenSetId_[show == 2 ? 1 : 0]));
    }
}

std::string CommandWindow::chosenSetName(int show) const
{
    const std::string& id = chosenSetId_[show == 2 ? 1 : 0];
    if (id.empty()) return {};
    // By its ID: a set renamed since the lists were filled keeps its place in the saved state.
    if (PrefsModule::PelSettingsDB) {
        if (auto rows = PrefsModule::PelSettingsDB->SQLSelect("SELECT SettingsName FROM Setup WHERE ID = ?", {id})) {
            const std::string name = rows->Eof() ? std::string() : rows->Field("SettingsName").StringValue();
            rows->Close();
            return name;
        }
    }
    // The database does not answer: the name the lists hold for it.
    const int row = rowOfSet(id);
    return row > 0 ? SettingsPop->RowText(row) : std::string();
}

void CommandWindow::SettingsChanged(int show)
{
    ShowPanel& p = panel(show);
    const std::string text = p.SettingsPop->Text();
    if (sameText(text, kManagerRow)) {
        SettingsDeleteWindow();
        return;
    }
    // The manager's row is no choice of a set: the set chosen before it is the one to come back to.
    const int setRow = p.SettingsPop->ListIndex() - 2;
    chosenSetId_[show == 2 ? 1 : 0] =
        setRow >= 0 && setRow < static_cast<int>(setIds_.size()) ? setIds_[static_cast<size_t>(setRow)] : "";
    if (sameText(p.DirectoryNameText->Text(), kNoFolder)) return;
    if (sameText(text, kSetsPlaceholder)) {
        if (!isRunning(show)) p.StartSlideshowBtn->setEnabled(false);
        return;
    }
    const bool monitorChosen = !sameText(p.MonitorPop->Text(), kMonitorPlaceholder);
    if (monitorChosen || (show == 1 && platform::ScreenCount() < 2)) p.StartSlideshowBtn->setEnabled(true);
}

// ---- starting and stopping ----

bool CommandWindow::isRunning(int show) const
{
    const ShowPanel& p = show == 2 ? panel2_ : panel1_;
    return sameText(p.StartSlideshowBtn->Caption(), "Stop");
}

void CommandWindow::StartSlide(int show)
{
    ShowPanel& p = panel(show);
    if (!sameText(p.StartSlideshowBtn->Caption(), "Start")) {
        // A running show can always be stopped, its folder gone or not.
        p.StartSlideshowBtn->setCaption("Start");
        p.StartSlideshowBtn->setDefault(true);
        if (class SlideShowWindow* window = existingShow(show)) window->Close();
        panelStopped(show);
        // Its monitor unplugged, the panel names none to start on until it is back or another is chosen.
        if (awaitedMonitor_[show == 2 ? 1 : 0]) p.StartSlideshowBtn->setEnabled(false);
        return;
    }
    const platform::FolderItem& source = sourceOf(show);
    if (source.isNull() || !source.Exists()) {
        platform::MessageBox("The selected folder has been moved or renamed. Please select another folder.",
                             platform::BoxButtons::OK, platform::BoxIcon::Caution);
        return;
    }
    if (!runShow(show, source)) {
        // The show's window could not read its settings and has closed: nothing runs.
        p.StartSlideshowBtn->setCaption("Start");
        panelStopped(show);
        return;
    }
    lastStarted_ = show;
    p.StartSlideshowBtn->setEnabled(true);
    p.StartSlideshowBtn->setCaption("Stop");
    HideCommandWindowBtn->setEnabled(true);
    p.SlideSpeedArrows->setEnabled(true);
}

void CommandWindow::StartSlideshowBtn_Action(int show)
{
    StartSlide(show);
    // Photos still without proxies (a dump while the show was stopped, a pass cut short) join it
    // now as new arrivals. The start-up restore starts shows without this: a restored show reads
    // the originals themselves.
    if (class SlideShowWindow* window = existingShow(show); window && window->fs && isRunning(show)) window->fs->catchUp();
}

// The panel's controls once its show has stopped (its window closed).
void CommandWindow::panelStopped(int show)
{
    ShowPanel& p = panel(show);
    p.FileUpdateText->setVisible(false);
    p.FileUpdateWheel->setVisible(false);
    setMenuBarVisible(true);
    p.Playbtn->setEnabled(false);
    p.PrevBtn->setEnabled(false);
    p.NextBtn->setEnabled(false);
    p.PreviewCanvas->setBackdrop(ProjectPictures::Pellucarte_No_Preview());
    p.SlideSpeedArrows->setEnabled(false);
    showPlayState(show);
    // The operator may hide the controls while any show runs.
    HideCommandWindowBtn->setEnabled(Items::SlideShowRunning || Items::SlideShow1Running);
}

bool CommandWindow::runShow(int show, const platform::FolderItem& folder)
{
    const platform::FolderItem shown = folder.Directory() ? folder : folder.Parent();
    // A start runs on a fresh window: a hidden one still waiting for its close after a failed start
    // is closed first too.
    if (class SlideShowWindow* open = existingShow(show); open && (open->Visible() || open->closing())) open->Close();
    class SlideShowWindow& window = openShow(show);
    followPlayState(show, window);
    return window.run(shown);
}

// The play button shows what the show does, however its slide timer came to play or pause: the
// button, the show window's keys, or a rescan that plays a paused show again.
void CommandWindow::followPlayState(int show, class SlideShowWindow& window)
{
    QObject::connect(window.Timer1, &platform::Timer::stateChanged, this, [this, show] { showPlayState(show); });
    showPlayState(show);
}

void CommandWindow::showPlayState(int show)
{
    ShowPanel& p = panel(show);
    const class SlideShowWindow* window = existingShow(show);
    // No show, or one that failed to start and waits for its close: the button as laid out.
    const bool playing = !window || window->closing() || (window->Timer1->Mode() != 0 && window->Timer1->Enabled());
    p.IsPlaying = !playing;
    p.Playbtn->setIcon(playing ? ProjectPictures::Pause_Btn() : ProjectPictures::Play_Btn());
}

// ---- steering ----

void CommandWindow::PlayPressed(int show)
{
    panel(show).BtnToggle->setMode(1);
    class SlideShowWindow* window = existingShow(show);
    if (!window) return;
    window->Timer1->setMode(window->Timer1->Mode() == 0 ? 2 : 0);
}

void CommandWindow::PrevPressed(int show)
{
    class SlideShowWindow* window = existingShow(show);
    if (!window) return;
    window->getnext(-1);
    window->showcurrent();
}

void CommandWindow::NextPressed(int show)
{
    class SlideShowWindow* window = existingShow(show);
    if (!window) return;
    window->getnext(1);
    window->showcurrent();
}

void CommandWindow::PortraitChanged(int show)
{
    (show == 2 ? Items::PortraitRotate2 : Items::PortraitRotate1) = panel(show).Portrait->Value();
}

void CommandWindow::IntervalLostFocus(int show)
{
    ShowPanel& p = panel(show);
    const double value = platform::Val(p.SlideSpeedText->Text());
    if (value < 1) p.SlideSpeedText->setText("1");
    else if (value > 10) p.SlideSpeedText->setText("10");
    if (!p.Playbtn->isEnabled()) return;
    if (class SlideShowWindow* window = existingShow(show))
        window->Timer1->setPeriod(platform::whole(platform::Val(p.SlideSpeedText->Text()) * 1000));
}

void CommandWindow::IntervalStep(int show, int delta)
{
    ShowPanel& p = panel(show);
    const double value = std::clamp(platform::Val(p.SlideSpeedText->Text()) + delta, 1.0, 10.0);
    p.SlideSpeedText->setText(intervalText(value));
    if (class SlideShowWindow* window = existingShow(show)) window->Timer1->setPeriod(platform::whole(value * 1000));
}

// ---- monitor lists ----

void CommandWindow::moveShow(int show, int monitor)
{
    if (class SlideShowWindow* window = existingShow(show)) window->movetoscreen(platform::Screen(monitor - 1), 1);
}

void CommandWindow::MonitorChanged(int show)
{
    const int other = show == 1 ? 2 : 1;
    const int n = panel(show).MonitorPop->ListIndex();
    if (n > 0) {
        monitorOf(show) = n;
        awaitedMonitor_[show == 2 ? 1 : 0].reset();
        using K = MonitorEffect::Kind;
        for (const MonitorEffect& e : monitorChoiceEffects(n, panel(other).MonitorPop->ListIndex(),
                                                           platform::ScreenCount(), isRunning(show), isRunning(other))) {
            switch (e.kind) {
            case K::MoveThis: moveShow(show, e.monitor); break;
            case K::MoveOther: moveShow(other, e.monitor); break;
            case K::SetOtherNumber: monitorOf(other) = e.monitor; break;
            case K::SetOtherRow: panel(other).MonitorPop->setListIndex(e.monitor); break;
            }
        }
    }
    applyStartRule(show);
}

void CommandWindow::applyStartRule(int show)
{
    ShowPanel& p = panel(show);
    const bool ready = !sameText(p.SettingsPop->Text(), kSetsPlaceholder) &&
                       !sameText(p.MonitorPop->Text(), kMonitorPlaceholder) &&
                       !sameText(p.DirectoryNameText->Text(), kNoFolder);
    // A running show's Stop button is never taken away.
    if (ready || !isRunning(show)) p.StartSlideshowBtn->setEnabled(ready);
}

void CommandWindow::ScreensChanged()
{
    const std::vector<platform::ScreenIdentity> now = platform::ScreenIdentities();
    for (int show : {1, 2}) {
        ShowPanel& p = panel(show);
        std::optional<platform::ScreenIdentity>& awaited = awaitedMonitor_[show == 2 ? 1 : 0];
        const PanelMonitor before{monitorOf(show), p.MonitorPop->ListIndex(), awaited};
        const PanelMonitor after = followScreens(before, listedScreens_, now);
        // New rows are no choice of the operator's: the running shows follow their own monitors.
        const auto handler = std::exchange(p.MonitorPop->onChange, nullptr);
        p.MonitorPop->DeleteAllRows();
        p.MonitorPop->AddRow(kMonitorPlaceholder);
        addMonitorRows(p.MonitorPop, static_cast<int>(now.size()));
        p.MonitorPop->setListIndex(after.row);
        p.MonitorPop->onChange = handler;
        monitorOf(show) = after.number;
        awaited = after.awaited;
        if (after != before) applyStartRule(show);
    }
    listedScreens_ = now;
}
