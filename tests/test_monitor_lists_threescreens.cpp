#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/Database.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/OffscreenScreens.h"
#include "support/OperatorWindow.h"
#include "support/QtPrint.h"
#include "support/SlideTicks.h"
#include "support/Wait.h"

using platform::FolderItem;
using testsupport::TestScreen;

namespace {

// Three screens: show 2 runs, show 1 is stopped, and show 1's monitor list is set to the monitor
// show 2 stands on. Show 2 must step aside to the neighbouring monitor, and no window of show 1 may
// appear.
class MonitorListsThreeScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        SettingsRow set;
        set.SettingsName = "One up";
        set.Columns = 1;
        set.Rows = 1;
        set.TextAlign = "Center";
        ASSERT_TRUE(insertSettingsRow(*db, set));
        ASSERT_TRUE(db->Commit());
        PrefsModule::PelSettingsDB = db;
        Items::Reset();
        platform::MessageBoxScript::clear();

        QDir(dir.path()).mkpath("photos");
        ASSERT_TRUE(fixtures::writeFile(dir.filePath("photos/01.jpg"), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
        photos = FolderItem(dir.filePath("photos").toStdString());
    }

    void TearDown() override
    {
        testsupport::closeShowsAndOperator();
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    static void pick(platform::PopupMenu* pop, const std::string& text)
    {
        const int row = pop->FindRow(text);
        ASSERT_GE(row, 0) << text;
        pop->setCurrentIndex(row);
    }

    // Show 2 started from its panel on the given monitor; show 1's panel has its set and folder.
    void showTwoRunsOn(class CommandWindow& w, const std::string& monitor)
    {
        for (int show : {1, 2}) {
            w.sourceOf(show) = photos;
            (show == 2 ? Items::WatchDirectory1 : Items::WatchDirectory) = photos;
            w.panel(show).DirectoryNameText->setText(photos.Name());
            pick(w.panel(show).SettingsPop, "One up");
        }
        pick(w.MonitorPop1, monitor);
        w.StartSlide2();
        ASSERT_TRUE(w.isRunning(2));
    }

    static QPoint screenCorner(int monitor)
    {
        const auto screen = platform::Screen(monitor - 1);
        return QPoint(screen->Left, screen->Top);
    }

    QTemporaryDir dir;
    FolderItem photos;
};

}

TEST_F(MonitorListsThreeScreens, TheRunningShowStepsAsideToTheNeighbouringMonitor)
{
    struct Case { const char* showTwoOn; const char* chosenForShowOne; int showOne; const char* showTwoMovesTo; int showTwo; };
    const Case cases[] = {
        {"Monitor 2", "Monitor 2", 2, "Monitor 3", 3},   // the next monitor up
        {"Monitor 3", "Monitor 3", 3, "Monitor 2", 2},   // there is none above the last: one down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenForShowOne);
        class CommandWindow& w = testsupport::freshCommandWindow();
        showTwoRunsOn(w, c.showTwoOn);
        ASSERT_EQ(SlideShowWindowIfOpen(2)->geometry().topLeft(), screenCorner(w.Slideshow1));

        pick(w.MonitorPop, c.chosenForShowOne);
        EXPECT_EQ(w.Slideshow, c.showOne);
        EXPECT_EQ(w.MonitorPop1->Text(), c.showTwoMovesTo);
        EXPECT_EQ(w.Slideshow1, c.showTwo);
        ASSERT_NE(SlideShowWindowIfOpen(2), nullptr);
        EXPECT_EQ(SlideShowWindowIfOpen(2)->geometry().topLeft(), screenCorner(c.showTwo));
        EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr) << "show 1 is stopped and stays so";
        EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
        EXPECT_TRUE(w.StartSlideshowBtn->isEnabled()) << "set, folder and monitor are chosen";
        EXPECT_TRUE(w.isRunning(2));

        SlideShowWindowIfOpen(2)->Close();
        testsupport::runEventsFor(1);
    }
}

namespace {

// The operator's monitor and two projectors of different sizes; the 1280 x 1024 one is unplugged
// and comes back listed last, as RandR lists a returning monitor.
const TestScreen kOperator{"Main", QRect(0, 0, 1920, 1080)};
const TestScreen kSmall{"Second", QRect(1920, 0, 1280, 1024)};
const TestScreen kTall{"Third", QRect(3200, 0, 1080, 1920)};
// The same two arranged afresh: the tall one where the small one was, the small one after it.
const TestScreen kTallMoved{"Third", QRect(1920, 0, 1080, 1920)};
const TestScreen kSmallMoved{"Second", QRect(3000, 0, 1280, 1024)};

// Monitors unplugged and plugged back while both shows run: each show keeps to its own monitor,
// composes for the screen it covers, and the lists follow the screens.
class MonitorReplug : public MonitorListsThreeScreens {
protected:
    void SetUp() override
    {
        MonitorListsThreeScreens::SetUp();
        for (int columns : {1, 2}) {
            SettingsRow set;
            set.SettingsName = columns == 1 ? "Featured" : "Two up";
            set.Columns = columns;
            set.Rows = 1;
            set.TextAlign = "Center";
            set.FeaturePhoto = true;
            ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, set));
        }
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
        for (const char* more : {"photos/02.jpg", "photos/03.jpg"})
            ASSERT_TRUE(fixtures::writeFile(dir.filePath(more), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
        replug({kOperator, kSmall, kTall});
    }

    void TearDown() override
    {
        testsupport::closeShowsAndOperator();
        replug(testsupport::startingScreens());
        MonitorListsThreeScreens::TearDown();
    }

    // As in the issue: show 1 on monitor 3, show 2 on monitor 2, both running.
    void bothRun(class CommandWindow& w, const std::string& set = "One up", const FolderItem& showTwoFolder = {})
    {
        for (int show : {1, 2}) {
            const FolderItem& folder = show == 2 && !showTwoFolder.isNull() ? showTwoFolder : photos;
            w.sourceOf(show) = folder;
            (show == 2 ? Items::WatchDirectory1 : Items::WatchDirectory) = folder;
            w.panel(show).DirectoryNameText->setText(folder.Name());
            pick(w.panel(show).SettingsPop, set);
        }
        pick(w.MonitorPop, "Monitor 3");
        pick(w.MonitorPop1, "Monitor 2");
        w.StartSlide1();
        w.StartSlide2();
        ASSERT_TRUE(w.isRunning(1) && w.isRunning(2));
        // The tests step the shows themselves: a tick during a replug would move a show on.
        testsupport::holdSlideTicks();
    }

    static void replug(const std::vector<TestScreen>& screens)
    {
        testsupport::setOffscreenScreens(screens);
        testsupport::runEventsFor(1);
    }

    // Its cable pulled: the screen's removal is all that is reported.
    static void unplug(const TestScreen& screen)
    {
        testsupport::unplugOffscreenScreen(screen.name);
        testsupport::runEventsFor(1);
    }

    // The show's window covers the screen, and its screen on show, made for that screen, has the
    // photo in its middle.
    static void showsOn(int show, const TestScreen& screen)
    {
        SCOPED_TRACE("show " + std::to_string(show) + " on " + screen.name.toStdString());
        class SlideShowWindow* window = SlideShowWindowIfOpen(show);
        ASSERT_NE(window, nullptr);
        const QRect r = screen.rect;
        EXPECT_EQ(window->geometry(), r);
        EXPECT_EQ(window->compositionScreen(), (platform::ScreenRect{r.x(), r.y(), r.width(), r.height()}));
        ASSERT_FALSE(window->buf.isNull());
        EXPECT_EQ(window->buf.image().size(), r.size());
        const QImage& shown = window->buf.image();
        EXPECT_TRUE(fixtures::near(fixtures::sample(shown, shown.width() / 2, shown.height() / 2), Qt::red));
    }
};

}

TEST_F(MonitorReplug, RunningShowsKeepToTheirMonitorsAndTheListsFollowTheScreens)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    bothRun(w);
    showsOn(1, kTall);
    showsOn(2, kSmall);

    unplug(kSmall);
    showsOn(1, kTall);
    showsOn(2, kOperator);   // its monitor is gone: the main screen, made for its size
    EXPECT_EQ(w.MonitorPop->Text(), "Monitor 2");
    EXPECT_EQ(w.Slideshow, 2);
    EXPECT_EQ(w.MonitorPop->RowCount(), 3) << "a row for each screen there is";
    EXPECT_EQ(w.MonitorPop1->Text(), "Select a Monitor...");
    EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled()) << "a running show can always be stopped";

    // Plugged back with the desktop arranged afresh: each show finds its own monitor where it lies
    // now, and not the one that lies where its monitor was.
    replug({kOperator, kTallMoved, kSmallMoved});
    showsOn(1, kTallMoved);
    showsOn(2, kSmallMoved);
    EXPECT_EQ(w.MonitorPop->Text(), "Monitor 2");
    EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 3");
    EXPECT_EQ(w.Slideshow, 2);
    EXPECT_EQ(w.Slideshow1, 3);

    // The next steps are still made for each show's own monitor.
    for (int show : {1, 2}) SlideShowWindowIfOpen(show)->Timer1_Action();
    showsOn(1, kTallMoved);
    showsOn(2, kSmallMoved);

    // A stop and a start put each show on the monitor its list names, apart from the other.
    for (int show : {1, 2}) {
        w.StartSlide(show);
        ASSERT_FALSE(w.isRunning(show));
        testsupport::runEventsFor(1);
        w.StartSlide(show);
        ASSERT_TRUE(w.isRunning(show));
    }
    showsOn(1, kTallMoved);
    showsOn(2, kSmallMoved);
}

TEST_F(MonitorReplug, AStoppedPanelWaitsForItsMonitorAndAnotherChoiceEndsTheWait)
{
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then unplugged" : "unplugged, then stopped");
        class CommandWindow& w = testsupport::freshCommandWindow();
        bothRun(w);
        if (stopFirst) w.StartSlide2();
        replug({kOperator, kTall});
        if (!stopFirst) w.StartSlide2();
        ASSERT_FALSE(w.isRunning(2));
        testsupport::runEventsFor(1);
        EXPECT_EQ(w.MonitorPop1->Text(), "Select a Monitor...");
        EXPECT_FALSE(w.StartSlideshowBtn1->isEnabled()) << "no monitor to start on";
        replug({kOperator, kTall, kSmall});
        EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 3");
        EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled());

        // Chosen anew while its monitor is away, the panel no longer waits for it.
        replug({kOperator, kTall});
        pick(w.MonitorPop1, "Monitor 1");
        EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled());
        replug({kOperator, kTall, kSmall});
        EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 1");
        EXPECT_EQ(w.Slideshow1, 1);

        testsupport::closeShowsAndOperator();
        replug({kOperator, kSmall, kTall});
    }
}

TEST_F(MonitorReplug, WhatIsOnShowIsMadeAgainForTheScreenItFallsBackTo)
{
    QDir(dir.path()).mkpath("empty");
    const FolderItem empty(dir.filePath("empty").toStdString());
    const QString arrival = dir.filePath("photos/4 arrived.jpg");
    ASSERT_TRUE(fixtures::writeFile(arrival, fixtures::makeJpeg(fixtures::flat(300, 200, Qt::blue))));
    enum class OnShow { Holding, Feature, GridPage };
    const struct { const char* what; OnShow onShow; const char* set; QColor centre; } cases[] = {
        {"the holding picture", OnShow::Holding, "One up", QColor()},
        {"a featured arrival", OnShow::Feature, "Featured", Qt::blue},
        {"a page of two per row: the same page", OnShow::GridPage, "Two up", QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        class CommandWindow& w = testsupport::freshCommandWindow();
        bothRun(w, c.set, c.onShow == OnShow::Holding ? empty : photos);
        class SlideShowWindow* two = SlideShowWindowIfOpen(2);
        ASSERT_NE(two, nullptr);
        if (c.onShow == OnShow::Holding) two->Striparray();   // a rescan of the empty folder empties the list
        if (c.onShow == OnShow::Feature) two->NewArrival.set("4 arrived.jpg", arrival.toStdString());
        if (c.onShow != OnShow::GridPage) two->Timer1_Action();
        const int index = two->index;
        ASSERT_EQ(two->buf.image().size(), kSmall.rect.size());

        replug({kOperator, kTall});
        ASSERT_EQ(SlideShowWindowIfOpen(2), two);
        EXPECT_EQ(two->geometry(), kOperator.rect);
        EXPECT_EQ(two->buf.image().size(), kOperator.rect.size());
        EXPECT_EQ(two->index, index);
        if (c.centre.isValid())
            EXPECT_TRUE(fixtures::near(fixtures::sample(two->buf.image(), 960, 540), c.centre));

        testsupport::closeShowsAndOperator();
        replug({kOperator, kSmall, kTall});
    }
}

TEST_F(MonitorReplug, AShowComposesForTheScreenItCoversWhateverItsNumberSays)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    bothRun(w);
    w.Slideshow = 2;   // a number gone stale: it names show 2's monitor
    SlideShowWindowIfOpen(1)->Timer1_Action();
    showsOn(1, kTall);
}
