/*
 * Tests the show windows from opening to closing against a fake operator panel, a temporary
 * settings database and folders of flat-coloured photos. A test typically adds photos, opens a
 * window, calls run, and then drives the slide timer, the keys or the fade's timer by hand,
 * reading the composed screen from buf, the fade's start from LastImage and the frame on show from
 * FinalImage. The photo list starts with an empty entry at index 0, which a rescan through
 * Striparray removes. Some tests leave the work to the event loop, to check threads, real timers
 * and folder reports. Windows share global settings, so the fixture closes them before it resets
 * that state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "editor/SettingsRow.h"
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "intake/FSEvents.h"
#include "intake/ThumbUpdate.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Database.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "platform/Turn.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/CrossFade.h"
#include "show/OnePhotoScreen.h"
#include "show/ScreenSetup.h"
#include "show/ShowOperator.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/ScreenFixtures.h"
#include "support/SlideTicks.h"
#include "support/Wait.h"

using platform::FolderItem;
using platform::Picture;

namespace {

// The operator's panels as the show windows see them, recording what the windows do to them.
class FakePanel : public ShowOperator {
public:
    // Show 1 goes to the second screen and show 2 to the main one, unless a test changes the map
    // before opening a window or calling run. The maps are read with the index operator, which
    // adds a default entry for a missing show, so counters start at 0 and preview lists start
    // empty.
    std::map<int, int> monitors{{1, 2}, {2, 1}};
    std::map<int, std::string> intervals{{1, "3"}, {2, "3"}};
    std::map<int, std::string> names{{1, "One up"}, {2, "One up"}};
    int broughtForward = 0;
    int broughtForwardBehindKeyboard = 0;
    std::map<int, int> steeringEnabled, closed;
    std::map<int, bool> busy;
    std::map<int, std::vector<Picture>> previews;

    int monitor(int show) override { return monitors[show]; }
    std::string intervalText(int show) override { return intervals[show]; }
    std::string settingsName(int show) override { return names[show]; }
    void bringForward() override { ++broughtForward; }
    void bringForwardBehindKeyboard() override { ++broughtForwardBehindKeyboard; }
    void enableSteering(int show) override { ++steeringEnabled[show]; }
    void showClosed(int show) override { ++closed[show]; }
    void setBusy(int show, bool visible) override { busy[show] = visible; }
    void preview(int show, const Picture& screen) override { previews[show].push_back(screen); }
};

SettingsRow oneUpSet(const std::string& name)
{
    SettingsRow row;
    row.SettingsName = name;
    row.Columns = 1;
    row.Rows = 1;
    row.Shrink = 10;
    row.TextAlign = "Center";
    return row;
}

QColor photoColour(int i)
{
    // The colour identifies a photo by its number: 1 is green, 2 blue, 3 yellow, 4 cyan, 5
    // magenta, and 6 is red again through the remainder. Numbers six apart look alike, so a test
    // must not use them to tell two photos apart.
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    return colours[i % 6];
}

class ShowWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("photos");
        photos = FolderItem(dir.filePath("photos").toStdString());

        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        ASSERT_TRUE(insertSettingsRow(*db, oneUpSet("One up")));
        ASSERT_TRUE(db->Commit());
        PrefsModule::PelSettingsDB = db;

        Items::Reset();
        Items::WatchDirectory = photos;
        Items::WatchDirectory1 = photos;
        // The application keeps a pointer to this fixture's panel, so TearDown has to take it back
        // before the fixture is destroyed.
        setShowOperator(&panel);
        platform::MessageBoxScript::clear();
    }

    void TearDown() override
    {
        // Windows are closed while the panel and database are still in place, because closing
        // reports to the panel. Running events afterwards lets work queued by the closing finish
        // before the shared state is reset.
        for (int show : {1, 2})
            if (class SlideShowWindow* w = SlideShowWindowIfOpen(show)) w->Close();
        testsupport::runEventsFor(1);
        setShowOperator(nullptr);
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    // Photos named 01.jpg, 02.jpg, ... in flat colours, 300 x 200.
    void addPhotos(int count, int first = 1)
    {
        for (int i = first; i < first + count; ++i) addPhotoTo(dir.filePath("photos"), i);
    }

    void addPhotoTo(const QString& folder, int i)
    {
        // Padding to two digits keeps the order by name equal to the order by number: "09.jpg"
        // comes before "10.jpg". File name and colour both come from i, so a screen's colour tells
        // which file was shown.
        const QString name = QString("%1.jpg").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(fixtures::writeFile(folder + "/" + name, fixtures::makeJpeg(fixtures::flat(300, 200, photoColour(i)))));
    }

    void addSet(const SettingsRow& row)
    {
        ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, row));
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    }

    // Show 1's panel names a one-photo set that features new arrivals.
    void useFeaturedSet()
    {
        SettingsRow row = oneUpSet("Featured");
        row.FeaturePhoto = true;
        addSet(row);
        panel.names[1] = "Featured";
    }

    // The colour at the middle of the photo on the screen picture.
    static QColor centreOf(const Picture& screen) { return fixtures::sample(screen.image(), screen.width() / 2, screen.height() / 2); }

    // Runs the cross-fade under way to its end, one shot of its timer after the other.
    static void finishFade(class SlideShowWindow& w)
    {
        // The bound of 20 is well above the eleven frames of a fade, so a timer that never stops
        // makes the next assertion fail instead of hanging the test.
        for (int shot = 0; shot < 20 && w.TransitionTImer->Mode() != 0; ++shot) w.TransitionTImer_Action();
        ASSERT_EQ(w.TransitionTImer->Mode(), 0);
    }

    class SlideShowWindow& started(int show = 1)
    {
        class SlideShowWindow& w = SlideShowWindowOf(show);
        // EXPECT is used because ASSERT needs a function that returns nothing, and this one
        // returns the window. A failed start is therefore reported, but the test goes on.
        EXPECT_TRUE(w.run(photos));
        return w;
    }

    QTemporaryDir dir;
    FolderItem photos;
    FakePanel panel;
};

}

TEST_F(ShowWindowTest, OpeningPlacesTheWindowOnTheShowsMonitorAndStartsTheSlideTimer)
{
    // The class keyword is required: a function of the same name hides the type, and that function
    // opens the window or returns the open one.
    class SlideShowWindow& w = SlideShowWindow();
    EXPECT_EQ(w.geometry(), QRect(1920, 0, 1280, 1024)) << "monitor 2 is the second screen";
    EXPECT_FALSE(w.MenuBarVisible());
    EXPECT_EQ(w.Timer1->Mode(), 2);
    EXPECT_EQ(w.Timer1->Period(), 3000);
    EXPECT_EQ(panel.steeringEnabled[1], 1);
    EXPECT_GE(panel.broughtForward, 1);
    EXPECT_EQ(PrefsModule::PellucarteHoldingPage.width(), 1280);
    EXPECT_EQ(PrefsModule::PellucarteHoldingPage.height(), 1024);
    ASSERT_NE(w.fs, nullptr);
    EXPECT_TRUE(w.fs->isRunning());
    EXPECT_TRUE(platform::MessageBoxScript::shownTexts().empty());
    // The operator writing TimerFire after the opening changes nothing.
    w.TimerFire = 7;
    EXPECT_EQ(w.Timer1->Period(), 3000);
}

TEST_F(ShowWindowTest, IntervalOutsideOneToTenSecondsIsKeptInside)
{
    struct Case { const char* text; int period; };
    for (const Case& c : {Case{"15", 10000}, Case{"0", 1000}, Case{"abc", 1000}, Case{"10", 10000}}) {
        panel.intervals[1] = c.text;
        class SlideShowWindow& w = SlideShowWindow();
        EXPECT_EQ(w.Timer1->Period(), c.period) << c.text;
        // The interval text is read as the window opens, so closing it lets the next pass start
        // with a new window and a new text.
        w.Close();
    }
}

TEST_F(ShowWindowTest, MonitorWithoutAScreenPutsTheShowOnTheMainScreen)
{
    panel.monitors[1] = 3;
    addPhotos(1);
    class SlideShowWindow& w = started();
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(w.buf.width(), 1920);
    EXPECT_EQ(w.buf.height(), 1080);
}

TEST_F(ShowWindowTest, FolderWatchThatCannotStartIsReportedAndTheWindowStays)
{
    // A folder that does not exist makes the watch fail to start. The window must stay open all
    // the same, since the message is the only consequence.
    Items::WatchDirectory = FolderItem(dir.filePath("missing").toStdString());
    class SlideShowWindow& w = SlideShowWindow();
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"Folder monitor failed to start."});
    EXPECT_TRUE(w.Visible());
}

TEST_F(ShowWindowTest, StartOnTheSecondScreenComposesAtThatScreensSize)
{
    addPhotos(3);
    class SlideShowWindow& w = started();
    EXPECT_TRUE(Items::SlideShowRunning);
    // Four entries for three photos: the empty one at 0 and the photos at 1 to 3. The show starts
    // at index 1, the first real photo.
    ASSERT_EQ(w.files.size(), 4u);
    EXPECT_TRUE(w.files[0].isNull()) << "the empty entry stays first";
    EXPECT_EQ(w.index, 1);
    ASSERT_FALSE(w.buf.isNull());
    EXPECT_EQ(w.buf.width(), 1280);
    EXPECT_EQ(w.buf.height(), 1024);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(1)));
    EXPECT_EQ(w.p.image(), w.buf.image());
    ASSERT_EQ(panel.previews[1].size(), 1u);
    EXPECT_EQ(w.TransitionTImer->Mode(), 1) << "the cross-fade is armed";
    EXPECT_EQ(w.TransitionTImer->Period(), 30);

    // The first screen fades in from the holding page; the show's next tick must not come meanwhile.
    testsupport::holdSlideTicks();
    EXPECT_EQ(w.LastImage.image(), PrefsModule::PellucarteHoldingPage.image());
    // The real timer runs the fade here, and the limit is generous for slow machines. Ticks were
    // held just before, because a step during the wait would start another fade and change buf.
    ASSERT_TRUE(testsupport::waitUntil([&] { return w.TransitionTImer->Mode() == 0; }, 30000));
    testsupport::runEventsFor(20);
    EXPECT_EQ(w.FinalImage.image(), w.buf.image());

    QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(1280, 1024));
    shown.save(QString(PEL_TEST_ARTIFACTS) + "/show-second-screen.png");
    EXPECT_TRUE(fixtures::near(fixtures::sample(shown, 640, 512), photoColour(1)));
}

TEST_F(ShowWindowTest, TicksWalkThePhotosAndPassTheEmptyEntryOnce)
{
    addPhotos(3);
    class SlideShowWindow& w = started();
    struct Expected { int index; int photo; };   // photo 0: nothing new composed
    // From index 1 with upper bound 3, the ticks give 2, 3, then 0 past the end, then 1 and 2. At
    // index 0 there is no photo to compose, so the old screen must stay.
    const std::vector<Expected> ticks = {{2, 2}, {3, 3}, {0, 0}, {1, 1}, {2, 2}};
    Picture before = w.buf;
    for (size_t t = 0; t < ticks.size(); ++t) {
        w.Timer1_Action();
        EXPECT_EQ(w.index, ticks[t].index) << "tick " << t;
        if (ticks[t].photo == 0) {
            // Comparing the cache key proves that the picture was left alone, not composed again
            // with equal pixels.
            EXPECT_EQ(w.buf.image().cacheKey(), before.image().cacheKey()) << "tick " << t;
        } else {
            EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(ticks[t].photo))) << "tick " << t;
        }
        before = w.buf;
    }
}

namespace {

// What the canvas paints now, at the window's pixels.
QImage painted(class SlideShowWindow& w) { return w.Canvas1->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The screen the show heads for, as the canvas paints it.
QImage heading(class SlideShowWindow& w)
{
    // Cut to the canvas's size from the upper left corner, so that it can be compared pixel by
    // pixel with what painted returns.
    return w.buf.image().copy(0, 0, w.Canvas1->width(), w.Canvas1->height()).convertToFormat(QImage::Format_RGB32);
}

// Whether every pixel of `now` lies between the same pixel of `before` and of `target` in each
// channel, give or take the blend's rounding: the picture went on toward the target, nowhere else.
bool wentToward(const QImage& before, const QImage& now, const QImage& target)
{
    // Different sizes count as a failure, which also keeps the scan lines below within their
    // bounds.
    if (before.size() != now.size() || now.size() != target.size()) return false;
    for (int y = 0; y < now.height(); ++y) {
        const auto* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* n = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        const auto* t = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        for (int x = 0; x < now.width(); ++x)
            for (int shift : {16, 8, 0}) {   // red, green, blue
                auto channel = [shift](QRgb pixel) { return int(pixel >> shift) & 0xff; };
                const int from = channel(b[x]), to = channel(t[x]), shown = channel(n[x]);
                // The order of the two ends does not matter, so fading up and down are both
                // covered. Between 100 and 200, values from 99 to 201 pass; the margin of 1
                // absorbs the blend's cut-off fractions.
                if (shown < std::min(from, to) - 1 || shown > std::max(from, to) + 1) return false;
            }
    }
    return true;
}

}

// At the wrap the audience sees the screen on show stay, then fade to the next one: never the
// screen before it again. The step onto the list's empty entry (the tick or the right arrow after
// the last screen, the left arrow from the first one on a one-photo look) leaves the picture as it
// is, and a fade still under way goes on to its end; on a grid the first left arrow goes straight
// to the last page. Every frame the canvas paints lies between the frame before and the screen the
// show heads for.
TEST_F(ShowWindowTest, TheWrapShowsTheScreenOnShowOrTheNextNeverTheOneBefore)
{
    enum class Step { Tick, Right, Left };
    const struct {
        const char* name;
        int columns;
        int photos;
    } looks[] = {{"one photo", 1, 3}, {"rows of three: pages 1-3, 4-6, 7", 3, 7}};
    int listed = 0;
    for (const auto& look : looks) {
        SettingsRow row = oneUpSet(look.name);
        row.Columns = look.columns;
        addSet(row);
        panel.names[1] = look.name;
        // Both looks use the same folder, so only the missing photos are added: 1 to 3 for the
        // first look, then 4 to 7 for the second.
        addPhotos(look.photos - listed, listed + 1);
        listed = look.photos;

        for (Step step : {Step::Tick, Step::Right, Step::Left})
            for (bool halfDone : {false, true}) {
                const char* stepName = step == Step::Tick ? "tick" : step == Step::Right ? "right arrow" : "left arrow";
                SCOPED_TRACE(std::string(look.name) + ", " + stepName + (halfDone ? ", the fade half done" : ", the fade over"));
                class SlideShowWindow& w = started();
                w.Timer1->setMode(0);   // the test takes every step itself
                // Time stands still, so each shot is one frame: "half done" stays half done on a busy machine.
                w.fadeClock = [now = std::chrono::steady_clock::now()] { return now; };
                finishFade(w);
                const int upper = look.photos;
                auto take = [&](Step s) {
                    if (s == Step::Tick) {
                        w.Timer1_Action();
                        return;
                    }
                    QKeyEvent press(QEvent::KeyPress, s == Step::Right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
                    QCoreApplication::sendEvent(&w, &press);
                };

                // To the screen before the wrap, the last one or (from the second) the first one.
                if (step == Step::Left) {
                    w.Timer1_Action();
                    finishFade(w);
                    take(Step::Left);
                } else {
                    // Ticks go on to the last screen, and the fade of that final tick is left
                    // running on purpose: the frame loop below plays 5 or 11 of its frames.
                    // Earlier fades are finished, so each begins from a whole screen.
                    while (w.index < upper) {
                        w.Timer1_Action();
                        if (w.index < upper) finishFade(w);
                    }
                }
                for (int frame = 0; frame < (halfDone ? 5 : 11); ++frame) w.TransitionTImer_Action();
                ASSERT_EQ(w.TransitionTImer->Mode() != 0, halfDone);
                // The copy shares its pixels with buf and so keeps the same cache key, which lets
                // the checks below tell an untouched screen from a newly composed one.
                const Picture onShow = w.buf;

                QImage frame = painted(w);
                // Paints the frames of the fade that runs, to its end.
                auto watchFrames = [&](const char* after) {
                    // The target is taken once, after the step, so the whole run is measured
                    // against the screen chosen by that step. Each frame then becomes the starting
                    // point for the next, so a jump back to an earlier screen fails at the frame
                    // where it happens.
                    const QImage target = heading(w);
                    for (int shot = 0;; ++shot) {
                        const QImage next = painted(w);
                        EXPECT_TRUE(wentToward(frame, next, target)) << after << ", frame " << shot;
                        frame = next;
                        if (w.TransitionTImer->Mode() == 0 || shot > 20) break;
                        w.TransitionTImer_Action();
                    }
                    // With the target as both ends, the check allows no more than the rounding
                    // margin, so the fade must really have arrived.
                    EXPECT_TRUE(wentToward(target, frame, target)) << after << ": the screen it heads for at the end";
                };

                take(step);
                // On a grid, the left arrow from the first page reaches the last page in one step.
                // The other combinations take two: onto index 0 with the picture unchanged, then
                // onto a new screen.
                if (step == Step::Left && look.columns != 1) {
                    EXPECT_GE(w.index, upper) << "the last page";
                    watchFrames("the first left arrow");
                } else {
                    EXPECT_EQ(w.index, 0) << "the empty entry";
                    EXPECT_EQ(w.buf.image().cacheKey(), onShow.image().cacheKey());
                    watchFrames("the step onto the empty entry");
                    take(step);
                    EXPECT_NE(w.index, 0);
                    EXPECT_NE(w.buf.image().cacheKey(), onShow.image().cacheKey()) << "one step per pass";
                    watchFrames("the step after it");
                }
                // The set name is read when a show starts, so the next combination needs a new
                // window. Running events lets the closed one go first.
                w.Close();
                testsupport::runEventsFor(1);
            }
    }
}

TEST_F(ShowWindowTest, RescanDropsTheEmptyEntryKeepsTheIndexAndPlaysAgain)
{
    addPhotos(3);
    class SlideShowWindow& w = started();
    w.Timer1->setMode(0);    // paused by the operator
    addPhotos(1, 4);
    w.Striparray();
    // Photos 1 to 4 now sit at 0 to 3. The index stays 1 but means photo 2 instead of photo 1, so
    // the next tick goes to index 2, which is photo 3.
    ASSERT_EQ(w.files.size(), 4u);
    EXPECT_FALSE(w.files[0].isNull());
    EXPECT_EQ(w.index, 1);
    EXPECT_EQ(w.Timer1->Mode(), 2);
    w.Timer1_Action();
    EXPECT_EQ(w.index, 2);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(3))) << "the entry after the index is one photo further on";
    // Index 3 is the last photo. With the empty entry gone there is no pause at the wrap, and
    // index 0 is photo 1 itself.
    w.index = 3;
    w.Timer1_Action();
    EXPECT_EQ(w.index, 0) << "after a rescan the last photo wraps straight to the first";
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(1)));
}

TEST_F(ShowWindowTest, EmptyListTickShowsTheHoldingPictureAsTheScreen)
{
    addPhotos(2);
    class SlideShowWindow& w = started();
    // The folder is removed with its contents and made again, so the rescan meets an existing
    // folder without photos and leaves a list that is truly empty.
    QDir(dir.filePath("photos")).removeRecursively();
    QDir().mkpath(dir.filePath("photos"));
    w.Striparray();
    ASSERT_TRUE(w.files.empty());
    // Set by hand as if an update were shown; the holding tick has to clear it just as a normal
    // tick does.
    panel.busy[1] = true;
    const size_t previews = panel.previews[1].size();

    w.Timer1_Action();
    ASSERT_FALSE(w.HoldingImagePic.isNull());
    EXPECT_EQ(w.HoldingImagePic.width(), 1280);
    EXPECT_EQ(w.buf.image(), w.HoldingImagePic.image());
    EXPECT_EQ(w.FinalImage.image(), w.HoldingImagePic.image()) << "the canvas paints the holding picture";
    EXPECT_FALSE(panel.busy[1]);
    EXPECT_EQ(panel.previews[1].size(), previews + 1);

    // A step on the empty list does nothing.
    w.getnext(1);
    w.getnext(-1);
    EXPECT_EQ(w.buf.image(), w.HoldingImagePic.image());

    // The next photo fades in from the holding picture.
    addPhotos(1, 5);
    w.Striparray();
    w.Timer1_Action();
    EXPECT_EQ(w.LastImage.image(), w.HoldingImagePic.image());
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(5)));
}

TEST_F(ShowWindowTest, SetsHoldingPictureIsStretchedOverTheScreenWhenTheListIsEmpty)
{
    SettingsRow row = oneUpSet("Held");
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::flat(40, 30, Qt::magenta));
    row.HoldingImage.assign(jpeg.constData(), size_t(jpeg.size()));
    addSet(row);
    panel.names[1] = "Held";
    class SlideShowWindow& w = started();
    // The folder has no photos, but the list still holds its empty entry after the start. The
    // rescan removes it, and only then does the tick choose the holding picture.
    w.Striparray();
    w.Timer1_Action();
    EXPECT_EQ(w.HoldingImagePic.width(), 1280);
    // Points near two opposite corners are probed. A 40 x 30 picture that was merely centred would
    // leave both of them black.
    EXPECT_TRUE(fixtures::near(fixtures::sample(w.buf.image(), 5, 5), Qt::magenta));
    EXPECT_TRUE(fixtures::near(fixtures::sample(w.buf.image(), 1270, 1014), Qt::magenta));
}

// The share of pixels where two pictures of one size differ by more than tolerance in a channel.
double differingShare(const QImage& a, const QImage& b, int tolerance)
{
    // Pictures of different sizes count as wholly different, so a caller's small limit fails
    // instead of pixels being read out of range.
    if (a.size() != b.size()) return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return double(differing) / (qint64(a.width()) * a.height());
}

TEST_F(ShowWindowTest, ASetsPicturesFarLargerThanTheScreenAreDecodedForItAndDrawAsBefore)
{
    // 5120 x 4096: at 2/8 exactly the 1280 x 1024 monitor, at 3/8 1920 x 1536.
    const QByteArray large = fixtures::makeLargeJpeg(5120, 4096);
    // Decoded whole as the reference: the tests below compare screens made from the reduced
    // pictures with screens made from this one.
    const Picture full = platform::decodeJpeg(large).picture;
    ASSERT_FALSE(full.isNull());
    SettingsRow row = oneUpSet("Large pictures");
    row.Background.assign(large.constData(), size_t(large.size()));
    row.HoldingImage = row.Background;
    addSet(row);
    panel.names[1] = "Large pictures";
    addPhotos(2);
    QDir(dir.path()).mkpath("empty");
    const ScreenDecorations decorations = projectDecorations();

    struct Case { const char* what; bool portrait; bool moved; QSize screen; QSize decoded; };
    // The decoded size is the smallest eighth that still covers the screen as composed. For 1024 x
    // 1280, 2/8 gives a height of 1024, which is too low, so 3/8 is used: 1920 x 1536. For 1920 x
    // 1080, the width of 1280 at 2/8 is too small in the same way.
    const Case cases[] = {
        {"a landscape monitor", false, false, {1280, 1024}, {1280, 1024}},
        {"a monitor on its side: composed 1024 x 1280", true, false, {1280, 1024}, {1920, 1536}},
        {"the show moved to a larger monitor while it runs", false, true, {1920, 1080}, {1920, 1536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items::PortraitRotate1 = c.portrait;
        class SlideShowWindow& w = started();
        if (c.moved) {
            // Before the move the background has the size for the first monitor. The larger size
            // expected after it means the picture has to be decoded again from the stored bytes,
            // since enlarging the small one would lose detail.
            ASSERT_EQ(w.Settings.Background.image().size(), QSize(1280, 1024));
            w.movetoscreen(platform::Screen(0), 1);
            w.Timer1_Action();
        }
        EXPECT_EQ(w.Settings.Background.image().size(), c.decoded);

        // The screen as the same composer makes it with the picture decoded whole.
        ShowSettings whole = w.Settings;
        whole.Background = full;
        const Picture expected = ::OneUpGrid(w.files[size_t(w.index)].AbsolutePath(),
                                             ScreenSetup{whole, decorations, c.screen.width(), c.screen.height(), c.portrait});
        // Scaling in two stages rounds differently, so a channel may be off by 6, and fewer than
        // one pixel in a thousand may be off by more: on 1280 x 1024 that is at most 1310 pixels.
        EXPECT_LT(differingShare(w.buf.image(), expected.image(), 6), 0.001) << "the background";

        // The holding picture, stretched over the screen as it stands.
        w.CurrentDirectory = FolderItem(dir.filePath("empty").toStdString());
        w.Striparray();
        w.Timer1_Action();
        Picture holding(c.screen.width(), c.screen.height());
        platform::Graphics(holding).DrawPicture(full, 0, 0, holding.width(), holding.height(), 0, 0, full.width(), full.height());
        EXPECT_LT(differingShare(w.buf.image(), holding.image(), 6), 0.001) << "the holding picture";

        w.Close();
        testsupport::runEventsFor(1);
    }
}

// With "Portrait Display" on, the show composes standing and turns the screen for the monitor: a
// landscape photo, as a normal step or featured on its arrival, shows whole.
TEST_F(ShowWindowTest, PortraitDisplayShowsALandscapePhotoWhole)
{
    useFeaturedSet();
    panel.monitors[1] = 1;
    Items::PortraitRotate1 = true;
    auto addFramed = [&](const char* name, int width, int height) {
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("photos/") + name),
                                        fixtures::makeJpeg(fixtures::framedPhoto(width, height))));
    };
    addFramed("01.jpg", 1920, 1497);
    class SlideShowWindow& w = started();
    // Turning the screen back shows it as the audience sees it on a standing monitor. The buffer
    // itself keeps the monitor's 1920 x 1080, which the two size checks below confirm.
    auto seen = [&] { return fixtures::framedPhotoOn(platform::turnCounterClockwise(w.buf).image()); };
    ASSERT_EQ(w.buf.width(), 1920);
    ASSERT_EQ(w.buf.height(), 1080);
    EXPECT_TRUE(seen().whole) << "a normal step";

    addFramed("02.jpg", 3000, 2000);
    // Recorded by hand in place of the folder report, so that the next tick takes the feature
    // branch at a known moment.
    w.recordNewArrival("02.jpg", dir.filePath("photos/02.jpg"));
    const qint64 before = w.buf.image().cacheKey();
    w.Timer1_Action();
    EXPECT_EQ(w.NewArrival.Count(), 0);
    EXPECT_NE(w.buf.image().cacheKey(), before);
    EXPECT_TRUE(seen().whole) << "a featured arrival";
}

TEST_F(ShowWindowTest, FeatureTickShowsTheNewArrivalOnceAndLeavesTheIndex)
{
    useFeaturedSet();
    addPhotos(3);
    class SlideShowWindow& w = started();
    // The fade is finished first, so that a whole screen is on show. Halfway through, the next
    // fade would start from the blended frame and the LastImage check below would not hold.
    finishFade(w);
    const Picture before = w.buf;

    addPhotos(1, 6);
    // Photo 6 is red, unlike photos 1 to 3, so the centre colour proves that the arrival was
    // shown. It is not in the list yet, as no rescan has run.
    w.recordNewArrival("06.jpg", dir.filePath("photos/06.jpg"));
    w.Timer1_Action();
    EXPECT_EQ(w.NewArrival.Count(), 0);
    EXPECT_EQ(w.index, 1);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(6)));
    EXPECT_EQ(w.LastImage.image(), before.image()) << "it fades in from the screen on show";

    // The index stayed at 1 during the feature, so this step goes to 2 and no photo is skipped.
    w.Timer1_Action();
    EXPECT_EQ(w.index, 2) << "then the normal steps go on";
}

TEST_F(ShowWindowTest, ArrivalThatDoesNotDecodeIsDroppedAndTheShowGoesOn)
{
    useFeaturedSet();
    addPhotos(2);
    class SlideShowWindow& w = started();
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("photos/07.jpg"), "still being copied"));
    w.recordNewArrival("07.jpg", dir.filePath("photos/07.jpg"));
    // Two kinds of failure wait together: a file that is no JPEG and a path without a file. One
    // tick has to drop both and still take a normal step, so the audience does not wait a whole
    // interval for nothing.
    w.recordNewArrival("gone.jpg", dir.filePath("photos/gone.jpg"));
    w.Timer1_Action();
    EXPECT_EQ(w.NewArrival.Count(), 0);
    EXPECT_EQ(w.index, 2) << "the tick took the normal step instead";
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(2)));
}

TEST_F(ShowWindowTest, PhotoThatDoesNotDecodeIsPassedOver)
{
    addPhotos(1, 1);
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("photos/02.jpg"), QByteArray("\xFF\xD8\xFF truncated", 14)));
    addPhotos(1, 3);
    class SlideShowWindow& w = started();
    // The step from 1 would land on the broken photo at 2; the same tick goes on to 3 instead of
    // leaving the old screen up.
    w.Timer1_Action();
    EXPECT_EQ(w.index, 3);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(3)));
    // Gone between the listing and the step: the same.
    QFile::remove(dir.filePath("photos/01.jpg"));
    // From the last index, the first tick stops on the empty entry at 0. The second tries 1, whose
    // file is gone, then 2, which does not decode, and so ends at 3 again.
    w.index = 3;
    w.Timer1_Action();   // the empty entry
    w.Timer1_Action();
    EXPECT_EQ(w.index, 3);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(3)));
}

TEST_F(ShowWindowTest, ScreenSizeChangeMidShowFadesWithoutGoingBlank)
{
    addPhotos(2);
    class SlideShowWindow& w = started();
    ASSERT_EQ(w.buf.width(), 1280);
    panel.monitors[1] = 1;
    w.movetoscreen(platform::Screen(0), 1);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));
    w.Timer1_Action();
    ASSERT_EQ(w.buf.width(), 1920);
    // The old screen is still held at its former size when the fade starts, and the frames are
    // nevertheless made at the new size of 1920.
    EXPECT_EQ(w.LastImage.width(), 1280);
    finishFade(w);
    ASSERT_FALSE(w.FinalImage.isNull());
    EXPECT_EQ(w.FinalImage.width(), 1920);
    EXPECT_EQ(w.FinalImage.image(), w.buf.image());
}

TEST_F(ShowWindowTest, CrossFadeShowsOneFramePerShotOfItsThirtyMillisecondTimer)
{
    addPhotos(4);   // the step halfway through a fade below is a photo, not the empty entry
    class SlideShowWindow& w = started();
    // Time stands still: every shot comes on time, however slowly the machine draws.
    w.fadeClock = [now = std::chrono::steady_clock::now()] { return now; };
    finishFade(w);
    // A copy is kept because buf is replaced by the next step; it is the screen the new fade must
    // start from.
    const Picture older = w.buf;
    w.Timer1_Action();
    ASSERT_EQ(w.LastImage.image(), older.image());
    const Picture newer = w.buf;
    EXPECT_EQ(w.FinalImage.image(), older.image()) << "the step itself shows no frame yet";

    // The blend's weights out of 1024 for the new and the old screen, frame by frame.
    const int newWeight[] = {0, 102, 204, 307, 409, 512, 614, 716, 819, 921, 1024};
    const int oldWeight[] = {1024, 921, 819, 716, 614, 512, 409, 307, 204, 102, 0};
    const QPoint centre(newer.width() / 2, newer.height() / 2);
    const QRgb n = newer.image().pixel(centre), o = older.image().pixel(centre);
    // Worked on single channels at the centre, with the division last. A channel going from 0 to
    // 255 stands at 255 * 512 / 1024 = 127 in frame 5.
    auto blended = [&](int c_new, int c_old, int i) { return std::min(255, (c_new * newWeight[i] + c_old * oldWeight[i]) / 1024); };
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(w.TransitionTImer->Mode(), 1) << "armed for the next frame";
        ASSERT_EQ(w.TransitionTImer->Period(), 30);
        w.TransitionTImer_Action();
        const QRgb shown = w.FinalImage.image().pixel(centre);
        EXPECT_EQ(qRed(shown), blended(qRed(n), qRed(o), i));
        EXPECT_EQ(qGreen(shown), blended(qGreen(n), qGreen(o), i));
        EXPECT_EQ(qBlue(shown), blended(qBlue(n), qBlue(o), i));
    }
    EXPECT_EQ(w.TransitionTImer->Mode(), 0) << "eleven frames, then the fade is over";
    EXPECT_EQ(w.FinalImage.image(), newer.image()) << "the last frame is the new screen itself";

    // A step halfway through a fade fades on from the frame on screen.
    w.Timer1_Action();
    // Five shots show frames 0 to 4, so the picture on the canvas is a blend with weights 409 and
    // 614, equal to neither end. The two assertions below make sure of that before the next step
    // relies on it.
    for (int i = 0; i < 5; ++i) w.TransitionTImer_Action();
    const Picture halfway = w.FinalImage;
    ASSERT_NE(halfway.image(), w.buf.image());
    ASSERT_NE(halfway.image(), w.LastImage.image());
    w.Timer1_Action();
    EXPECT_EQ(w.LastImage.image(), halfway.image());
    w.TransitionTImer_Action();
    // Frame 0 of the new fade gives its starting picture the full weight of 1024, so the audience
    // sees no change at the moment of the step.
    EXPECT_EQ(w.FinalImage.image(), halfway.image()) << "no jump back to a whole screen";
    finishFade(w);
    EXPECT_EQ(w.FinalImage.image(), w.buf.image());
}

TEST_F(ShowWindowTest, CrossFadeFramesComeOneAtATimeFromTheEventLoop)
{
    addPhotos(2);
    class SlideShowWindow& w = started();
    w.Timer1->setMode(0);
    w.fadeClock = [now = std::chrono::steady_clock::now()] { return now; };
    finishFade(w);

    // Every frame painted from now on, and how many turns the event loop had taken by then.
    int turns = 0;
    QTimer turnCounter;
    QObject::connect(&turnCounter, &QTimer::timeout, [&] { ++turns; });
    // A timer with interval 0 fires once per pass of the event loop, so the counter measures
    // whether the loop ran between two frames.
    turnCounter.start(0);
    std::vector<std::pair<qint64, int>> painted;
    const qint64 shownBefore = w.FinalImage.image().cacheKey();
    // The original painter is kept so that the wrapper can still draw through it. It is put back
    // after the wait, because the wrapper refers to local variables of this test.
    const auto paint = w.Canvas1->onPaint;
    w.Canvas1->onPaint = [&](QPainter& g) {
        const qint64 shown = w.FinalImage.image().cacheKey();
        // A frame is recorded at its first paint only. Repaints of the same picture keep its cache
        // key and are ignored, as is the screen that was on show before the step.
        if (shown != shownBefore && (painted.empty() || painted.back().first != shown)) painted.emplace_back(shown, turns);
        paint(g);
    };

    w.Timer1_Action();
    ASSERT_TRUE(testsupport::waitUntil([&] { return w.TransitionTImer->Mode() == 0; }, 30000));
    w.Canvas1->onPaint = paint;
    ASSERT_EQ(painted.size(), 11u);
    EXPECT_EQ(painted.back().first, w.FinalImage.image().cacheKey());
    EXPECT_EQ(w.FinalImage.image(), w.buf.image()) << "the last frame painted is the new screen";
    // The turn number must grow strictly from frame to frame. Frames drawn in a loop inside one
    // handler would share a number and fail here.
    for (size_t i = 1; i < painted.size(); ++i) EXPECT_GT(painted[i].second, painted[i - 1].second) << "frame " << i;
}

TEST_F(ShowWindowTest, ACrossFadeWhoseShotsComeLateEndsOnTheNewScreenWithinItsTime)
{
    // One photo more than steps, so that no case lands on the list's empty first entry.
    addPhotos(5);
    class SlideShowWindow& w = started();
    auto now = std::chrono::steady_clock::now();
    // The clock returns a variable the test moves forward itself, so late shots need no real
    // waiting and give the same frames on any machine.
    w.fadeClock = [&now] { return now; };
    finishFade(w);

    using std::chrono::milliseconds;
    // When each shot of the fade's timer comes, counted from the step, and the frame it shows: late
    // shots (a busy thread, the other show composing) skip to the frame due, never hold a blend.
    struct Case {
        const char* what;
        std::vector<int> shotsAt;
        std::vector<int> frames;
    };
    // The expected frame is the whole part of the time over 30, minus 1, and at most 10. At 100 ms
    // this gives 3 - 1 = 2, at 300 ms 9, and at 400 ms it would be 12 and is held at 10.
    const Case cases[] = {
        {"on time", {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a shot every 100 ms", {100, 200, 300, 400}, {2, 5, 9, 10}},
        {"the first shot after the fade's time", {500}, {10}},
        {"held halfway for a second", {30, 60, 90, 120, 150, 1150}, {0, 1, 2, 3, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.Timer1_Action();
        const Picture older = w.LastImage, newer = w.buf;
        const auto armed = now;
        for (size_t shot = 0; shot < c.shotsAt.size(); ++shot) {
            SCOPED_TRACE(shot);
            ASSERT_EQ(w.TransitionTImer->Mode(), 1) << "the fade goes on";
            // Times count from the step, not from the previous shot, so lateness does not add up
            // over the fade.
            now = armed + milliseconds(c.shotsAt[shot]);
            w.TransitionTImer_Action();
            EXPECT_TRUE(w.FinalImage.image() == crossFadeFrame(newer, older, c.frames[shot]).image())
                << "frame " << c.frames[shot];
        }
        EXPECT_EQ(w.TransitionTImer->Mode(), 0) << "the fade is over by its 330 ms";
        EXPECT_TRUE(w.FinalImage.image() == newer.image()) << "on the new screen, whole";
    }
}

TEST_F(ShowWindowTest, StepsKeepTheirOrderWhileTheSlideTimersScreenIsComposedBesideTheEventLoop)
{
    addPhotos(4);
    class SlideShowWindow& w = started();
    w.Timer1->setMode(0);
    ASSERT_EQ(w.index, 1);
    // The timer's tick: its screen comes once composed. The right arrow at once after it shows that
    // screen first, then steps on from it.
    const size_t previews = panel.previews[1].size();
    // Calling the timer's handler only starts the composing and leaves the index alone until the
    // result is in, unlike Timer1_Action, after which the tests read the new screen at once.
    w.Timer1->Action();
    w.Event_KeyDown(std::string(1, char(29)));
    // The tick takes the index from 1 to 2 and the arrow from 2 to 3. If the arrow had not waited
    // for the tick's screen, both would have started from 1 and the show would stand at 2.
    EXPECT_EQ(w.index, 3);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(3)));
    ASSERT_EQ(panel.previews[1].size(), previews + 2) << "the tick's screen was shown before it";
    EXPECT_TRUE(fixtures::near(centreOf(panel.previews[1][previews]), photoColour(2)));
    // Gives a late result the chance to arrive; the screen already shown by the arrow must not be
    // delivered a second time.
    testsupport::runEventsFor(100);
    EXPECT_EQ(w.index, 3) << "nothing more comes of the tick";

    // Alone, the tick's screen shows through the event loop.
    w.Timer1->Action();
    ASSERT_TRUE(testsupport::waitUntil([&] { return w.index == 4; }, 20000));
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(4)));
}

TEST_F(ShowWindowTest, OneShowStepsAndFadesWhileTheOtherShowsScreenIsComposed)
{
    addPhotos(3);
    QDir(dir.path()).mkpath("photos2");
    for (int i = 11; i <= 13; ++i) addPhotoTo(dir.filePath("photos2"), i);
    class SlideShowWindow& one = started(1);
    class SlideShowWindow& two = SlideShowWindowOf(2);
    ASSERT_TRUE(two.run(FolderItem(dir.filePath("photos2").toStdString())));
    two.Timer1->setMode(0);
    // A shorter interval lets show 1 step and finish two fades well within the probe's time limit.
    one.Timer1->setPeriod(1000);

    // Show 1's fades that end, counted on this thread; read by the composing thread.
    std::atomic<int> fadesEnded{0};
    // The timer's handler is wrapped so that the original still draws the frame, and the mode is
    // looked at afterwards: 0 means that this shot was the last of its fade.
    const auto frame = one.TransitionTImer->Action;
    one.TransitionTImer->Action = [&] {
        frame();
        if (one.TransitionTImer->Mode() == 0) ++fadesEnded;
    };
    // Show 2's composition waits until show 1 has stepped and faded twice meanwhile, or gives up
    // after a long while (it then waited on the thread that runs show 1's timers).
    std::mutex lock;
    std::condition_variable changed;
    bool showOneWentOn = false, composedTwo = false;
    // The probe runs while a screen is being composed and receives the show's number. Show 2 is
    // held up here; show 1 must be let through at once, because its steps are what show 2 waits
    // for.
    setCompositionProbe([&](int show) {
        if (show != 2) {
            changed.notify_all();
            return;
        }
        const int before = fadesEnded;
        std::unique_lock hold(lock);
        // Waiting releases the lock, and the limit of 20 seconds turns a blocked show 1 into a
        // false result instead of a test that hangs.
        showOneWentOn = changed.wait_for(hold, std::chrono::seconds(20), [&] { return fadesEnded >= before + 2; });
        composedTwo = true;
    });
    // The counter changes without the lock being held, so a single notification could slip in
    // between the check and the wait. Repeating it every 20 ms makes a lost one harmless.
    QTimer nudge;   // wakes the waiting probe as show 1's fades end
    QObject::connect(&nudge, &QTimer::timeout, [&] { changed.notify_all(); });
    nudge.start(20);

    const Picture shownByTwo = two.buf;
    two.Timer1->Action();   // show 2's slide tick
    const bool done = testsupport::waitUntil([&] { return two.buf.image() != shownByTwo.image(); }, 60000);
    // The probe and the wrapped handler refer to locals of this test, so both are removed before
    // the assertion, which may leave the function early.
    setCompositionProbe(nullptr);
    one.TransitionTImer->Action = frame;
    ASSERT_TRUE(done) << "show 2's screen came";
    {
        // The two flags are written on the composing thread under this lock, so they are read
        // under it as well.
        std::lock_guard hold(lock);
        EXPECT_TRUE(composedTwo);
        EXPECT_TRUE(showOneWentOn) << "show 1 stood still while show 2 composed";
    }
    EXPECT_TRUE(fixtures::near(centreOf(two.buf), photoColour(12)));
}

TEST_F(ShowWindowTest, MoveToScreenWithOnlyTheEmptyEntryStillShowsTheCurrentScreen)
{
    class SlideShowWindow& w = started();
    ASSERT_EQ(w.files.size(), 1u);
    // There is no photo to compose, so moving must change the geometry while buf stays null and no
    // fade is armed. The second call, without a screen, must leave the window where it is.
    w.movetoscreen(platform::Screen(0), 1);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(w.buf.isNull());
    EXPECT_EQ(w.TransitionTImer->Mode(), 0) << "nothing composed, nothing to fade";
    w.movetoscreen(std::nullopt, 1);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));
}

TEST_F(ShowWindowTest, FailedSettingsReadStopsTheStartAndClosesTheWindowWithoutOpeningAnother)
{
    panel.names[1] = "Select Slideshow Settings...";
    class SlideShowWindow& w = SlideShowWindow();
    // QPointer turns null when the window is deleted, which allows the last check without touching
    // a dead object.
    QPointer<class SlideShowWindow> failed(&w);
    EXPECT_FALSE(w.run(photos));
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"There is a problem reading your settings."});
    EXPECT_FALSE(Items::SlideShowRunning);
    EXPECT_FALSE(w.Visible());
    ASSERT_TRUE(testsupport::waitUntil([&] { return SlideShowWindowIfOpen() == nullptr; }, 30000));
    // The extra time lets anything still queued run, since a late event that asks for the window
    // by its opening function would create a new one.
    testsupport::runEventsFor(150);
    EXPECT_EQ(SlideShowWindowIfOpen(), nullptr);
    // Steering is enabled once per opening, so the count of 1 also catches a window that was
    // opened and closed again in between.
    EXPECT_EQ(panel.steeringEnabled[1], 1) << "no second window was opened";
    EXPECT_TRUE(failed.isNull());
}

TEST_F(ShowWindowTest, SetNamesAreMatchedExactlyAndBound)
{
    addSet(oneUpSet("Anne's \"best\" party"));
    addPhotos(1);
    struct Case { const char* name; bool starts; };
    // The quotes in the name would end a quoted string if the name were pasted into the statement.
    // The second case differs from the stored name in one capital letter alone and must not start.
    for (const Case& c : {Case{"Anne's \"best\" party", true}, Case{"anne's \"best\" party", false}, Case{"", false}}) {
        panel.names[1] = c.name;
        class SlideShowWindow& w = SlideShowWindow();
        EXPECT_EQ(w.run(photos), c.starts) << c.name;
        w.Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(ShowWindowTest, ClosingClearsTheRunningFlagAndStopsTheFolderWatch)
{
    addPhotos(1);
    class SlideShowWindow& w = started();
    QPointer<intake::FSEvents> watch(w.fs);
    w.Close();
    EXPECT_FALSE(Items::SlideShowRunning);
    EXPECT_EQ(panel.closed[1], 1);
    // The watch object is expected to outlive the call to Close, already stopped. The callback is
    // then called directly, as a report on its way during the closing would do.
    ASSERT_FALSE(watch.isNull());
    EXPECT_FALSE(watch->isRunning());
    // A report arriving now opens no show window.
    watch->Event_Callback(0, 1, dir.filePath("photos"), 0, 1);
    EXPECT_EQ(SlideShowWindowIfOpen(), nullptr);
    EXPECT_EQ(panel.steeringEnabled[1], 1);
}

TEST_F(ShowWindowTest, KeysStepAndPauseOthersAreLeftAlone)
{
    addPhotos(3);
    class SlideShowWindow& w = started();
    struct Case { Qt::Key key; QString text; int index; int mode; };
    // From index 1: right gives 2, left 1, left 0, and left again wraps to 3. Space and Page Down
    // each switch between mode 0 and mode 2 without moving the index, and the letter changes
    // nothing. The arrows carry no text, so they have to be recognised by their key code.
    const std::vector<Case> cases = {
        {Qt::Key_Right, "", 2, 2}, {Qt::Key_Left, "", 1, 2}, {Qt::Key_Left, "", 0, 2},
        {Qt::Key_Left, "", 3, 2}, {Qt::Key_Space, " ", 3, 0}, {Qt::Key_Space, " ", 3, 2},
        {Qt::Key_PageDown, "", 3, 0}, {Qt::Key_PageDown, "", 3, 2}, {Qt::Key_A, "a", 3, 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        QKeyEvent press(QEvent::KeyPress, cases[i].key, Qt::NoModifier, cases[i].text);
        QCoreApplication::sendEvent(&w, &press);
        EXPECT_EQ(w.index, cases[i].index) << "key " << i;
        EXPECT_EQ(w.Timer1->Mode(), cases[i].mode) << "key " << i;
    }
    // A false result tells the caller that the key was not used, so it can be handled elsewhere.
    EXPECT_FALSE(w.Event_KeyDown("a"));
}

TEST_F(ShowWindowTest, ClickBringsTheOperatorForwardAndTheShowGoesOn)
{
    addPhotos(1);
    class SlideShowWindow& w = started();
    const int before = panel.broughtForward;
    // The click goes to the canvas because that is the widget the audience's mouse would hit. The
    // slide timer must keep its mode, as a click is no pause.
    QTest::mouseClick(w.Canvas1, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(panel.broughtForwardBehindKeyboard, 1) << "the click leaves the keyboard with the show";
    EXPECT_EQ(panel.broughtForward, before);
    EXPECT_EQ(w.Timer1->Mode(), 2);
    EXPECT_TRUE(w.HasMenuHandler("HelpCheckforUpdates"));
}

TEST_F(ShowWindowTest, SecondShowBuildsItsHoldingPictureWithTheSetAndFadesInFromIt)
{
    addPhotos(1);
    panel.monitors[2] = 1;
    class SlideShowWindow& w = SlideShowWindow1();
    EXPECT_EQ(w.show(), 2);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(w.run(photos));
    EXPECT_TRUE(Items::SlideShow1Running);
    EXPECT_FALSE(Items::SlideShowRunning);
    ASSERT_FALSE(w.HoldingImagePic.isNull());
    EXPECT_EQ(w.HoldingImagePic.width(), 1920);
    // Show 2 starts its first fade from its own holding picture, which here was built for 1920
    // pixels because the monitor was changed before the window opened.
    EXPECT_EQ(w.LastImage.image(), w.HoldingImagePic.image());
    EXPECT_EQ(w.Canvas1->Left(), 0);
    EXPECT_EQ(w.Canvas1->Width(), 1920);
    EXPECT_EQ(SlideShowWindow().Canvas1->Left(), 1) << "show 1's canvas leaves the first column";
}

TEST_F(ShowWindowTest, FolderWatchWithoutAnyFolderChosenIsReportedToo)
{
    Items::WatchDirectory = FolderItem();
    class SlideShowWindow& w = SlideShowWindow();
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"Folder monitor failed to start."});
    // Without a folder no watch object is made at all, so code that uses fs has to allow for null.
    // The message is the same as for a folder that is missing.
    EXPECT_EQ(w.fs, nullptr) << "no folder, no watch";
    EXPECT_TRUE(w.Visible());
}

// The show's folder is archived away, replaced by a sync client, or swapped for a link while the
// show runs: once a folder is at the path again, photos copied into it get their proxies and reach
// the show, and nothing but the user makes the folder.
TEST_F(ShowWindowTest, AFolderAtTheWatchedPathAgainIsWatchedAndItsArrivalsGetProxies)
{
    Items::MaxThumbSize1 = 400;
    Items::CompressionSet1 = 75;
    const QString path = dir.filePath("photos");
    const auto rename = [](const QString& from, const QString& to) { return QDir().rename(from, to); };
    // Each case gives one way to empty the path, one way to fill it again, and the name of the
    // folder that was moved aside, if there is one. A test may then drop a photo into that old
    // folder to show that its new place is not followed.
    const struct {
        const char* what;
        std::function<bool()> away, back;
        const char* left;   // the folder that left the path, when it is still there
    } cases[] = {
        {"deleted and made again", [&] { return QDir(path).removeRecursively(); }, [&] { return QDir().mkdir(path); }, nullptr},
        {"moved away, another put in place", [&] { return rename(path, path + ".old"); },
         [&] { return QDir().mkdir(path + ".new") && rename(path + ".new", path); }, "photos.old"},
        {"swapped for a link", [&] { return rename(path, path + ".old"); },
         [&] { return QDir().mkdir(dir.filePath("elsewhere")) && QFile::link(dir.filePath("elsewhere"), path); },
         "photos.old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(path);
        addPhotos(1);
        // The photo already there gets its proxy before the show opens, with the same size and
        // quality as set above, so that it is not taken for a new arrival later.
        intake::ThumbUpdate(400, 75).ProxyStart(path);
        class SlideShowWindow& w = started();
        ASSERT_NE(w.fs, nullptr);
        ASSERT_EQ(w.files.size(), 2u);

        ASSERT_TRUE(c.away());
        ASSERT_TRUE(testsupport::waitUntil([&] { return w.files.empty(); }, 20000)) << "the report of its going";
        // The path is left empty for a while, so that a pass which wrongly created the folder
        // would have time to do it before the check.
        testsupport::runEventsFor(1500);
        EXPECT_FALSE(QFileInfo::exists(path)) << "nothing makes the folder but the user";

        ASSERT_TRUE(c.back());
        // The proxy folder is the visible sign that a pass has run over the returned folder.
        // Photos are added after that, so their own report is what the test goes on to wait for.
        ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo(path + "/proxy").isDir(); }, 20000))
            << "the report of the folder there again runs a pass";
        addPhotos(1, 9);
        if (c.left) addPhotoTo(dir.filePath(c.left), 8);
        // Arrivals are recorded while a pass is still running, and the rescan follows at its end;
        // waiting for both conditions keeps the list check below from coming too early.
        ASSERT_TRUE(testsupport::waitUntil([&] { return w.NewArrival.Count() > 0 && !w.fs->updating(); }, 30000));
        EXPECT_EQ(w.NewArrival.Key(0), "09.jpg");
        EXPECT_TRUE(QFileInfo(path + "/proxy/09.jpg").isFile());
        EXPECT_EQ(w.files.size(), 1u) << "the rescan lists the photo";
        if (c.left) EXPECT_FALSE(QFileInfo::exists(dir.filePath(c.left) + "/proxy/08.jpg")) << "the folder that left is not watched";

        w.Close();
        testsupport::runEventsFor(1);
        // All names a case may leave behind are removed, so the next case can build its folders
        // from nothing. Names that do not exist are simply passed over.
        for (const QString& gone : {path, path + ".old", dir.filePath("elsewhere")}) {
            QFile::remove(gone);   // a link
            QDir(gone).removeRecursively();
        }
    }
}

TEST_F(ShowWindowTest, HoldingPageFitsTheScreenOfTheWindowOpenedLast)
{
    // Show 1 on the second screen (1280 x 1024), show 2 on the main screen (1920 x 1080).
    struct Case { int first, second; QSize page; };
    // Both shows share one holding page, so the order of opening decides its size: show 2 on the
    // main screen leaves 1920 x 1080, show 1 on the second leaves 1280 x 1024.
    for (const Case& c : {Case{1, 2, QSize(1920, 1080)}, Case{2, 1, QSize(1280, 1024)}}) {
        SlideShowWindowOf(c.first);
        SlideShowWindowOf(c.second);
        EXPECT_EQ(QSize(PrefsModule::PellucarteHoldingPage.width(), PrefsModule::PellucarteHoldingPage.height()), c.page)
            << "show " << c.second << " opened last";
        for (int show : {1, 2}) SlideShowWindowOf(show).Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(ShowWindowTest, ShowOnesFirstScreenFadesInFromTheHoldingPageEvenWithASetHoldingPicture)
{
    SettingsRow row = oneUpSet("Held");
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::flat(40, 30, Qt::magenta));
    row.HoldingImage.assign(jpeg.constData(), size_t(jpeg.size()));
    addSet(row);
    panel.names = {{1, "Held"}, {2, "Held"}};
    addPhotos(1);

    class SlideShowWindow& one = started(1);
    // The two shows differ here: show 1 starts from the shared page although its set has a
    // picture, while show 2 has its own ready once it is started.
    EXPECT_TRUE(one.HoldingImagePic.isNull()) << "show 1 builds it only at a tick with an empty list";
    EXPECT_EQ(one.LastImage.image(), PrefsModule::PellucarteHoldingPage.image());

    panel.monitors[2] = 1;
    class SlideShowWindow& two = started(2);
    ASSERT_FALSE(two.HoldingImagePic.isNull());
    EXPECT_EQ(two.LastImage.image(), two.HoldingImagePic.image());
    EXPECT_TRUE(fixtures::near(fixtures::sample(two.LastImage.image(), 5, 5), Qt::magenta));
}

TEST_F(ShowWindowTest, ImagesPerRowChooseTheScreenComposer)
{
    addPhotos(5);
    // 0 and other values than 1 and 2 lay out rows; 2 pairs in square cells.
    struct Case { int columns; int rows; bool twoUp; };
    for (const Case& c : {Case{2, 1, true}, Case{0, 2, false}, Case{7, 1, false}, Case{3, 2, false}}) {
        SettingsRow row = oneUpSet("Grid " + std::to_string(c.columns));
        row.Columns = c.columns;
        row.Rows = c.rows;
        addSet(row);
        panel.names[1] = row.SettingsName;
        class SlideShowWindow& w = started();

        // The same step done straight by the composer the set asks for.
        const std::vector<FolderItem> files = w.files;
        // The composer moves this index along as it fills the cells. It starts at 1 like the
        // show's own, so both can be compared afterwards as well as the pictures.
        int index = 1, rows = c.rows;
        const ScreenDecorations decorations = projectDecorations();
        const ScreenSetup setup{w.Settings, decorations, 1280, 1024, false};
        GridShow grid{files, index, rows, setup};
        const Picture expected = c.twoUp ? ::TwoUpGrid(grid) : ::AddRowGrid(grid);

        ASSERT_FALSE(w.buf.isNull()) << c.columns;
        EXPECT_EQ(w.buf.image(), expected.image()) << c.columns;
        EXPECT_EQ(w.index, index) << c.columns;
        EXPECT_GT(w.index, 1) << "a grid steps over every cell it looked at, " << c.columns;
        w.Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(ShowWindowTest, SeveralArrivalsAreFeaturedOnePerTickInTheOrderTheyCame)
{
    useFeaturedSet();
    addPhotos(2);
    class SlideShowWindow& w = started();
    addPhotos(3, 4);
    // The order 5, 4, 6 differs from the order by name, so a sorted list would fail. No rescan has
    // run, and the show's list still holds just the empty entry and photos 1 and 2.
    for (int i : {5, 4, 6}) {
        const QString name = QString("%1.jpg").arg(i, 2, 10, QChar('0'));
        w.recordNewArrival(name, dir.filePath("photos/" + name));
    }
    for (int expected : {5, 4, 6}) {
        w.Timer1_Action();
        EXPECT_EQ(w.index, 1) << "a feature step leaves the list where it was";
        EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(expected))) << expected;
    }
    EXPECT_EQ(w.NewArrival.Count(), 0);
    w.Timer1_Action();
    EXPECT_EQ(w.index, 2);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(2)));

    // With the option off, arrivals wait in the list and the normal steps go on.
    w.Settings.FeaturePhoto = false;
    w.recordNewArrival("04.jpg", dir.filePath("photos/04.jpg"));
    w.Timer1_Action();
    EXPECT_EQ(w.NewArrival.Count(), 1);
    EXPECT_EQ(w.index, 0) << "the normal step, onto the empty entry";
}

TEST_F(ShowWindowTest, APhotoCopiedInWhileTheShowRunsIsFeaturedAtTheNextTick)
{
    useFeaturedSet();
    addPhotos(2);
    {
        intake::ThumbUpdate earlier(400, 75);   // the photos already there have their proxies
        // Making these proxies first leaves photo 09 as the only one without a proxy, so that
        // exactly one arrival is expected below.
        earlier.ProxyStart(dir.filePath("photos"));
    }
    Items::MaxThumbSize1 = 400;
    Items::CompressionSet1 = 75;
    class SlideShowWindow& w = started();
    testsupport::holdSlideTicks();   // the test takes the next tick itself, once the report is in
    ASSERT_NE(w.fs, nullptr);
    const int index = w.index;

    QTemporaryDir elsewhere;
    // The photo is written outside the watched folder and then copied in, so that writing the
    // fixture itself causes no report.
    ASSERT_TRUE(fixtures::writeFile(elsewhere.filePath("09.jpg"), fixtures::makeJpeg(fixtures::flat(300, 200, photoColour(9)))));
    ASSERT_TRUE(QFile::copy(elsewhere.filePath("09.jpg"), dir.filePath("photos/09.jpg")));

    // The arrival is recorded as its proxy is made; the rescan comes at the pass's end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return w.NewArrival.Count() > 0 && !w.fs->updating(); }, 30000));
    testsupport::runEventsFor(50);
    ASSERT_EQ(w.NewArrival.Count(), 1);
    EXPECT_EQ(w.NewArrival.Key(0), "09.jpg");
    // The recorded value is the path of the proxy, not of the copied photo, so a feature step
    // reads the smaller picture.
    EXPECT_EQ(w.NewArrival.Value("09.jpg"), QFileInfo(dir.filePath("photos/proxy/09.jpg")).absoluteFilePath().toStdString());
    EXPECT_TRUE(panel.busy[1]) << "\"Updating Files\" shows until the next tick";
    EXPECT_EQ(w.Timer1->Mode(), 2) << "playing after the rescan";
    // Photos 01, 02 and 09 make three entries. The index keeps its number over the rescan, which
    // is why it can be compared with the earlier one after the tick.
    EXPECT_EQ(w.files.size(), 3u) << "the rescan lists the new photo, without the empty entry";

    finishFade(w);   // the first screen's may still run on a busy machine
    const Picture before = w.buf;
    w.Timer1_Action();
    EXPECT_FALSE(panel.busy[1]);
    EXPECT_EQ(w.NewArrival.Count(), 0);
    EXPECT_EQ(w.index, index);
    EXPECT_TRUE(fixtures::near(centreOf(w.buf), photoColour(9)));
    EXPECT_EQ(w.LastImage.image(), before.image());
}
