#include "show/SlideShowWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <QString>
#include <utility>

#include <mutex>

#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "intake/FSEvents.h"
#include "intake/PhotoFiles.h"
#include "platform/Canvas.h"
#include "platform/Convert.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/AutoUpdater.h"
#include "shell/ProjectPictures.h"
#include "show/CaptionTag.h"
#include "show/CrossFade.h"
#include "show/FeatureScreen.h"
#include "show/HoldingPicture.h"
#include "show/OnePhotoScreen.h"
#include "show/ScreenSetup.h"
#include "show/ShowOperator.h"
#include "show/ShowSettingsRead.h"
#include "show/ShowSteps.h"

using platform::Picture;

namespace {

platform::WindowSlot<class SlideShowWindow> slot1, slot2;

platform::WindowSlot<class SlideShowWindow>& slotOf(int show) { return show == 2 ? slot2 : slot1; }

// The monitor lying at a screen rectangle now, known by its identity.
std::optional<platform::ScreenIdentity> monitorAt(const platform::ScreenRect& screen)
{
    for (const platform::ScreenIdentity& monitor : platform::ScreenIdentities())
        if (monitor.Rect == screen) return monitor;
    return std::nullopt;
}

// Show 1's canvas leaves the window's leftmost pixel column uncovered, show 2's covers it all.
int canvasLeft(int show) { return show == 2 ? 0 : 1; }

// The screen of the set's layout from the photo at `index` on. The grids step the index over every
// cell they look at, so the next step goes on after them.
Picture layoutScreen(const std::vector<platform::FolderItem>& files, int& index, int& rows, const ScreenSetup& setup)
{
    if (setup.settings.Columns == 1) return ::OneUpGrid(files[static_cast<size_t>(index)].AbsolutePath(), setup);
    GridShow grid{files, index, rows, setup};
    return setup.settings.Columns == 2 ? ::TwoUpGrid(grid) : ::AddRowGrid(grid);
}

std::mutex probeLock;
std::shared_ptr<const std::function<void(int)>> compositionProbe;

void probe(int show)
{
    std::shared_ptr<const std::function<void(int)>> call;
    {
        std::lock_guard lock(probeLock);
        call = compositionProbe;
    }
    if (call) (*call)(show);
}

}

void setCompositionProbe(std::function<void(int show)> call)
{
    std::lock_guard lock(probeLock);
    compositionProbe = call ? std::make_shared<const std::function<void(int)>>(std::move(call)) : nullptr;
}

class SlideShowWindow& SlideShowWindowOf(int show)
{
    return slotOf(show).get([show] { return new class SlideShowWindow(show); });
}
class SlideShowWindow& SlideShowWindow() { return SlideShowWindowOf(1); }
class SlideShowWindow& SlideShowWindow1() { return SlideShowWindowOf(2); }
class SlideShowWindow* SlideShowWindowIfOpen(int show) { return slotOf(show).existing(); }
class SlideShowWindow* SlideShowWindowIfOpen() { return SlideShowWindowIfOpen(1); }
class SlideShowWindow* SlideShowWindow1IfOpen() { return SlideShowWindowIfOpen(2); }

SlideShowWindow::SlideShowWindow(int show) : platform::Window(Kind::FullScreen), show_(show == 2 ? 2 : 1)
{
    setTitle("Slide Show");
    setBackColor(Qt::black);
    setMinimumSize(64, 64);
    resize(300, 300);

    Timer1 = new platform::Timer(this, 0, 5000);
    Timer1->Action = [this] { tickBeside(); };
    WindowCloseTimer = new platform::Timer(this, 0, 100);
    WindowCloseTimer->Action = [this] { WindowCloseTimer_Action(); };
    TransitionTImer = new platform::Timer(this, 0, 30);
    TransitionTImer->Action = [this] { TransitionTImer_Action(); };

    const int left = canvasLeft(show_);
    Canvas1 = new platform::Canvas(content(), "Canvas1", left, 0, 300 - left, 300);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->onPaint = [this](QPainter& g) { paintCanvas(g); };
    // The canvas covers the window: a click on it is a click on the window.
    Canvas1->onMouseDown = [this](int x, int y) { return Event_MouseDown(x + canvasLeft(show_), y); };

    files.push_back(platform::FolderItem());   // the empty entry
    AddMenuHandler("HelpCheckforUpdates", [this] { return HelpCheckforUpdates_Action(); });
    platform::OnScreensChanged(this, [this] { ScreensChanged(); });
}

SlideShowWindow::~SlideShowWindow()
{
    // What it composes belongs to it alone; its result is dropped with this window.
    if (composer_.joinable()) composer_.join();
}

// ---- window events ----

void SlideShowWindow::Event_Open()
{
    NewArrival.Clear();
    setMenuBarVisible(false);
    ShowOperator& panel = showOperator();
    panel.bringForward();
    panel.enableSteering(show_);

    s = monitorScreen(panel.monitor(show_));
    if (s) {
        placeOver(*s);
        monitor_ = monitorAt(*s);
    }

    const int W = s ? s->Width : Width();
    const int H = s ? s->Height : Height();
    PrefsModule::PellucarteHoldingPage = holdingPage(ProjectPictures::PellucarteHPage(), W, H);

    Timer1->setMode(2);
    if (TimerFire == 0) TimerFire = slideSeconds(panel.intervalText(show_));
    setSlideSeconds(TimerFire);

    startFolderWatch();
}

void SlideShowWindow::startFolderWatch()
{
    const platform::FolderItem& watched = show_ == 2 ? Items::WatchDirectory1 : Items::WatchDirectory;
    bool started = false;
    if (!watched.isNull()) {
        const QString folder = QString::fromStdString(watched.AbsolutePath());
        fs = show_ == 2 ? new intake::FSEvents1(folder, 1000, this) : new intake::FSEvents(folder, 1000, this);
        const int show = show_;
        // A report after the window closed finds no window and opens none.
        fs->setView([show]() -> intake::FolderUpdateView* { return SlideShowWindowIfOpen(show); });
        started = fs->Start();
    }
    if (!started) platform::MsgBox("Folder monitor failed to start.");
}

void SlideShowWindow::Event_Close()
{
    (show_ == 2 ? Items::SlideShow1Running : Items::SlideShowRunning) = false;
    if (fs) fs->Stop();
    showOperator().showClosed(show_);
}

bool SlideShowWindow::Event_KeyDown(const std::string& key)
{
    const int code = key.empty() ? -1 : static_cast<unsigned char>(key[0]);
    if (code == 28) {
        getnext(-1);
        showcurrent();
        return true;
    }
    if (code == 29) {
        getnext(1);
        showcurrent();
        return true;
    }
    if (code == 12 || key == " ") {
        Timer1->setMode(Timer1->Mode() == 0 ? 2 : 0);
        return true;
    }
    return false;
}

bool SlideShowWindow::Event_MouseDown(int, int)
{
    // The click gives this window the keyboard: the operator's controls come into view, but the
    // show's keys go on working.
    showOperator().bringForwardBehindKeyboard();
    return false;
}

void SlideShowWindow::Event_Resized()
{
    const int left = canvasLeft(show_);
    Canvas1->setBounds(left, 0, Width() - left, Height());
}

void SlideShowWindow::WindowCloseTimer_Action() { Close(); }

bool SlideShowWindow::HelpCheckforUpdates_Action()
{
    AutoUpdater::StartCheck(0);
    return true;
}

void SlideShowWindow::setSlideSeconds(double seconds) { Timer1->setPeriod(slideSeconds(seconds) * 1000); }

// ---- the show ----

bool SlideShowWindow::run(const platform::FolderItem& folder)
{
    if (!LoadfromDB()) {
        showOperator().bringForward();
        WindowCloseTimer->setEnabled(true);
        WindowCloseTimer->setMode(1);
        return false;
    }
    (show_ == 2 ? Items::SlideShow1Running : Items::SlideShowRunning) = true;
    movetoscreen(monitorScreen(showOperator().monitor(show_)), 1);
    // The operator window came forward when this window opened; the audience's window takes the
    // keyboard now that it covers its monitor, so that its keys work from the start.
    BringToFront();
    CheckFolder(folder);
    CurrentDirectory = folder;
    if (files.size() != 1) {
        index = 0;
        getnext(1);
        showcurrent();
    }
    return true;
}

bool SlideShowWindow::LoadfromDB()
{
    const std::string name = showOperator().settingsName(show_);
    std::optional<ShowSettings> read;
    if (PrefsModule::PelSettingsDB) read = readShowSettings(*PrefsModule::PelSettingsDB, name, composedSize());
    if (!read) {
        // The window leaves the screen now and closes once the start has given up (run). While the
        // message waits it must not step, fade, hide the pointer or take a folder report.
        closing_ = true;
        Hide();
        Timer1->setMode(0);
        stopFade();
        if (fs) fs->Stop();
        platform::MsgBox("There is a problem reading your settings.");
        return false;
    }
    Settings = std::move(*read);
    if (show_ == 2) {
        const int W = s ? s->Width : Width();
        const int H = s ? s->Height : Height();
        HoldingImagePic = holdingPicture(Settings.HoldingImage, PrefsModule::PellucarteHoldingPage, W, H);
    }
    return true;
}

void SlideShowWindow::CheckFolder(const platform::FolderItem& folder)
{
    if (folder.isNull()) return;
    for (const QString& path : intake::photosIn(QString::fromStdString(folder.AbsolutePath())))
        files.push_back(platform::FolderItem(path.toStdString()));
}

void SlideShowWindow::Striparray()
{
    files.clear();
    CheckFolder(CurrentDirectory);
    // A playing timer keeps its count: reports that come faster than the interval must not hold
    // the show still. A paused one plays from now.
    Timer1->setMode(2);
    Timer1->setEnabled(true);
}

void SlideShowWindow::changeShowFolder(const platform::FolderItem& folder)
{
    finishComposition();
    CurrentDirectory = folder;
    files.clear();
    CheckFolder(folder);
    index = static_cast<int>(files.size()) - 1;   // the next step wraps to the first photo
    // Arrivals still waiting from the old folder are no longer this show's photos.
    const std::string kept = QDir::cleanPath(QString::fromStdString(folder.AbsolutePath())).toStdString();
    for (int i = NewArrival.Count() - 1; i >= 0; --i) {
        const std::string key = NewArrival.Key(i);
        const QString proxy = QString::fromStdString(NewArrival.Value(key));
        if (QFileInfo(proxy).absoluteDir().absolutePath().toStdString() != kept) NewArrival.Remove(key);
    }
}

void SlideShowWindow::getnext(int step)
{
    finishComposition();
    if (files.empty()) return;
    Composition c = plannedStep(step);
    compose(c);
    takeComposed(c);
}

SlideShowWindow::Composition SlideShowWindow::plannedComposition()
{
    const ScreenSetup setup = screenSetup();
    Composition c;
    c.show = show_;
    c.files = files;
    c.rows = Settings.Rows;
    c.settings = Settings;
    c.decorations = decorations_;
    c.width = setup.screenWidth;
    c.height = setup.screenHeight;
    c.portrait = setup.portrait;
    c.index = index;
    return c;
}

SlideShowWindow::Composition SlideShowWindow::plannedStep(int step)
{
    Composition c = plannedComposition();
    c.start = steppedTo(step);
    c.direction = step < 0 ? -1 : 1;
    return c;
}

SlideShowWindow::Composition SlideShowWindow::plannedFeature()
{
    Composition c = plannedComposition();
    for (int i = 0; i < NewArrival.Count(); ++i) {
        const std::string key = NewArrival.Key(i);
        c.arrivals.emplace_back(key, NewArrival.Value(key));
    }
    // Off the list before it is composed: one that fails is dropped, not tried at every tick.
    if (!c.arrivals.empty()) NewArrival.Remove(c.arrivals.front().first);
    return c;
}

// Runs on any thread: it reads only what the composition holds.
void SlideShowWindow::compose(Composition& c)
{
    probe(c.show);
    const ScreenSetup setup{c.settings, c.decorations, c.width, c.height, c.portrait};
    for (const auto& [name, proxy] : c.arrivals) {
        ++c.arrivalsTried;
        if (Picture screen = FeatureScreen(proxy, setup)) {
            c.screen = screen;
            c.made = Made::Feature;
            c.feature = proxy;
            return;
        }
    }
    const int upper = static_cast<int>(c.files.size()) - 1;
    if (c.start < 0 || upper < 0) return;
    // A photo that cannot be composed (gone, or not decodable) is passed over in the step's
    // direction, at most once round the list.
    for (int tries = 0; tries <= upper; ++tries) {
        c.index = tries == 0 ? c.start : steppedIndex(c.index, c.direction, upper);
        const platform::FolderItem& first = c.files[static_cast<size_t>(c.index)];
        if (first.isNull()) {
            c.emptyEntry = true;
            return;
        }
        const int from = c.index;
        if (Picture screen = layoutScreen(c.files, c.index, c.rows, setup)) {
            c.screen = screen;
            c.made = Made::Step;
            c.from = from;
            return;
        }
        if (c.settings.Columns != 1) return;   // a grid has stepped over what it could not use
    }
}

bool SlideShowWindow::takeComposed(Composition& c)
{
    // Arrivals tried after the first failed: they leave the list too.
    for (size_t i = 1; i < c.arrivalsTried && i < c.arrivals.size(); ++i) NewArrival.Remove(c.arrivals[i].first);
    // A featured arrival leaves the index where it was, so the normal steps go on from there.
    if (c.start >= 0 && c.made != Made::Feature) index = c.index;
    Settings.Rows = c.rows;
    emptyStep_ = c.emptyEntry;
    if (!c.screen) return false;
    LastImage = buf ? buf : HoldingImagePic;
    p = buf = c.screen;
    made_ = c.made;
    if (c.made == Made::Step) madeFrom_ = c.from;
    else madeFeature_ = c.feature;
    return true;
}

// A grid leaves the index on the last photo of its screen, so a step on goes on after it, but a
// step back goes back by whole screens from the screen's first photo.
int SlideShowWindow::steppedTo(int step)
{
    const int upper = static_cast<int>(files.size()) - 1;
    if (step >= 0 || Settings.Columns == 1) return steppedIndex(index, step, upper);
    const int firstPhoto = files.front().isNull() ? 1 : 0;
    const int size = pageSize();
    int start = made_ == Made::Step || made_ == Made::Feature ? madeFrom_ : index + 1;
    for (int pages = step; pages < 0; ++pages) start = pageBackIndex(start, size, firstPhoto, upper);
    return start;
}

int SlideShowWindow::pageSize()
{
    if (Settings.Columns == 1) return 1;
    const ScreenSetup setup = screenSetup();
    int at = index, rows = Settings.Rows;
    const GridShow grid{files, at, rows, setup};
    return Settings.Columns == 2 ? TwoUpPageSize(grid) : AddRowPageSize(grid);
}

Picture SlideShowWindow::MakeGrid()
{
    Picture screen = layoutScreen(files, index, Settings.Rows, screenSetup());
    if (screen) p = buf = screen;
    return screen;
}

ScreenSetup SlideShowWindow::screenSetup()
{
    decorations_ = projectDecorations();
    // The screen or the portrait setting may have changed since the background was decoded.
    fitBackground(Settings, composedSize());
    const platform::ScreenRect screen = compositionScreen();
    return ScreenSetup{Settings, decorations_, screen.Width, screen.Height, portrait()};
}

QSize SlideShowWindow::composedSize() const
{
    const platform::ScreenRect screen = compositionScreen();
    return portrait() ? QSize(screen.Height, screen.Width) : QSize(screen.Width, screen.Height);
}

bool SlideShowWindow::portrait() const { return show_ == 2 ? Items::PortraitRotate2 : Items::PortraitRotate1; }

platform::ScreenRect SlideShowWindow::compositionScreen() const
{
    if (covers_) return *covers_;
    return platform::ScreenRect{0, 0, Width(), Height()};
}


void SlideShowWindow::showcurrent()
{
    // A step on an empty list has nothing to show: the holding picture stays as it is.
    if (files.empty()) return;
    // A step onto the empty entry made nothing new: the screen on show stays as it is, a fade
    // under way goes on, and no fade from the screen before is played again.
    const bool nothingNew = std::exchange(emptyStep_, false);
    if (buf && !nothingNew) {
        if (p) CommandWindowUpdate(p);
        if (!LastImage) {
            LastImage = FinalImage = HoldingImagePic ? HoldingImagePic : PrefsModule::PellucarteHoldingPage;
            Canvas1->Refresh();
        } else if (TransitionTImer->Mode() != 0 && FinalImage) {
            // A fade under way: the next one starts from the frame on screen, not with a jump.
            LastImage = FinalImage;
        }
        fadeFrame_ = 0;
        fadeArmed_ = fadeClock();
        TransitionTImer->setEnabled(true);
        TransitionTImer->setPeriod(static_cast<int>(kCrossFadeFramePeriod.count()));
        TransitionTImer->setMode(1);
    }
    platform::HidePointerUntilMove();
}

void SlideShowWindow::movetoscreen(const std::optional<platform::ScreenRect>& screen, int)
{
    if (!screen) return;
    placeOver(*screen);
    monitor_ = monitorAt(*screen);
    if (!files.empty()) showcurrent();
}

void SlideShowWindow::placeOver(const platform::ScreenRect& screen)
{
    FullScreenOver(screen);
    covers_ = screen;
}

void SlideShowWindow::ScreensChanged()
{
    if (closing_ || !monitor_) return;
    const std::vector<platform::ScreenIdentity> now = platform::ScreenIdentities();
    if (const int at = platform::FindScreen(now, *monitor_); at >= 0) monitor_ = now[static_cast<size_t>(at)];
    const std::optional<platform::ScreenRect> target = showScreen(*monitor_, now);
    if (!target || target == covers_) return;
    const bool resized = !covers_ || covers_->Width != target->Width || covers_->Height != target->Height;
    placeOver(*target);
    s = target;
    if (resized) composeAgain();
    else Canvas1->Refresh();
}

void SlideShowWindow::composeAgain()
{
    finishComposition();
    const platform::ScreenRect screen = compositionScreen();
    if (HoldingImagePic)
        HoldingImagePic = holdingPicture(Settings.HoldingImage, PrefsModule::PellucarteHoldingPage, screen.Width, screen.Height);
    const Picture before = buf;
    Picture again;
    switch (made_) {
    case Made::Nothing: break;
    case Made::Holding:
        stopFade();
        p = buf = FinalImage = HoldingImagePic;
        CommandWindowUpdate(p);
        break;
    case Made::Step: {
        const int kept = index;
        index = madeFrom_;
        again = MakeGrid();
        if (!again) index = kept;
        break;
    }
    case Made::Feature:
        again = FeatureScreen(madeFeature_, screenSetup());
        if (again) p = buf = again;
        break;
    }
    if (!again) {
        Canvas1->Refresh();
        return;
    }
    LastImage = before;
    showcurrent();
}

bool SlideShowWindow::JustIn()
{
    finishComposition();
    Composition c = plannedFeature();
    compose(c);
    return takeComposed(c);
}

void SlideShowWindow::CommandWindowUpdate(const Picture& picture) { showOperator().preview(show_, picture); }

Picture SlideShowWindow::DrawText(const std::string& text, int width)
{
    TextTag = ::DrawText(text, width, Settings, ProjectPictures::TextBacking());
    return TextTag;
}

Picture SlideShowWindow::RotateImage(const Picture& picture, int degrees) { return ::RotateImage(picture, degrees); }

void SlideShowWindow::hideBusy()
{
    // "Updating Files" stays up while a folder report's proxies are being made.
    if (fs && fs->updating()) return;
    showOperator().setBusy(show_, false);
}

void SlideShowWindow::Timer1_Action() { tick(false); }

void SlideShowWindow::tickBeside() { tick(true); }

void SlideShowWindow::tick(bool beside)
{
    finishComposition();
    Composition c;
    switch (tickBranch(static_cast<int>(files.size()), NewArrival.Count(), Settings.FeaturePhoto)) {
    case TickBranch::Holding: {
        const platform::ScreenRect screen = compositionScreen();
        HoldingImagePic = holdingPicture(Settings.HoldingImage, PrefsModule::PellucarteHoldingPage, screen.Width, screen.Height);
        // The holding picture becomes the screen on show, painted by the canvas like any other.
        stopFade();
        p = buf = FinalImage = HoldingImagePic;
        made_ = Made::Holding;
        Canvas1->Refresh();
        hideBusy();
        CommandWindowUpdate(HoldingImagePic);
        return;
    }
    case TickBranch::Feature: {
        // An arrival that does not compose gives way to the next step.
        c = plannedFeature();
        c.start = steppedTo(1);
        break;
    }
    case TickBranch::Step:
        c = plannedStep(1);
        break;
    }
    hideBusy();
    if (!beside) {
        compose(c);
        takeComposed(c);
        showcurrent();
        return;
    }
    // The screen is composed on a thread of its own, at the show's priority, and shown when it is
    // done: meanwhile the event loop runs the other show's ticks and both shows' fades.
    composing_ = std::make_shared<Composition>(std::move(c));
    // The window waits for this thread before it goes, and drops the result with it.
    composer_ = std::thread([this, c = composing_] {
        compose(*c);
        QMetaObject::invokeMethod(this, [this, c] { composed(c); }, Qt::QueuedConnection);
    });
}

void SlideShowWindow::composed(const std::shared_ptr<Composition>& c)
{
    if (c != composing_) return;   // shown already, by a step that could not wait
    finishComposition();
}

void SlideShowWindow::finishComposition()
{
    if (!composing_) return;
    if (composer_.joinable()) composer_.join();
    const std::shared_ptr<Composition> c = std::move(composing_);
    if (closing_ || isClosed()) return;
    takeComposed(*c);
    showcurrent();
}

// One frame of the cross-fade per shot of its timer, so that each frame stays on screen for the
// timer's period and the event loop runs between frames; a shot that comes late shows the frame
// due by then, so the fade ends on time however busy the thread is.
void SlideShowWindow::TransitionTImer_Action()
{
    if (fadeFrame_ == 0) fadeFrom_ = crossFadeStart(buf, LastImage);
    const int frame = crossFadeFrameDue(fadeFrame_, fadeClock() - fadeArmed_);
    fadeFrame_ = frame + 1;
    // Armed before the frame is made, so the frames keep the period however long one takes.
    if (fadeFrame_ < kCrossFadeFrames) {
        TransitionTImer->setPeriod(static_cast<int>(kCrossFadeFramePeriod.count()));
        TransitionTImer->setMode(1);
    } else {
        TransitionTImer->setMode(0);
    }
    if (Picture shown = crossFadeFrame(buf, fadeFrom_, frame)) FinalImage = shown;
    if (fadeFrame_ >= kCrossFadeFrames) {
        fadeFrame_ = 0;
        fadeFrom_ = Picture();
    }
    Canvas1->Refresh();
}

void SlideShowWindow::stopFade()
{
    TransitionTImer->setMode(0);
    fadeFrame_ = 0;
    fadeFrom_ = Picture();
}

void SlideShowWindow::paintCanvas(QPainter& g)
{
    if (buf) {
        if (FinalImage) g.drawImage(0, 0, FinalImage.image());
        return;
    }
    if (s) {
        const Picture& page = PrefsModule::PellucarteHoldingPage;
        if (page)
            g.drawImage(platform::whole(s->Width / 2.0 - page.width() / 2.0), platform::whole(s->Height / 2.0 - page.height() / 2.0),
                        page.image());
    }
}

// ---- folder reports ----

void SlideShowWindow::recordNewArrival(const QString& name, const QString& proxyPath)
{
    NewArrival.set(name.toStdString(), proxyPath.toStdString());
}

// Showing it again paints it at once.
void SlideShowWindow::redrawBusyLabel() { showOperator().setBusy(show_, true); }
void SlideShowWindow::showBusyIndicator() { showOperator().setBusy(show_, true); }
void SlideShowWindow::rescan() { Striparray(); }
