// Monitors unplugged and plugged back while both shows run: each show keeps to its own monitor,
// composes for the screen it covers, and the operator's lists follow the screens.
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
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/OffscreenScreens.h"
#include "support/OperatorWindow.h"
#include "support/QtPrint.h"
#include "support/Wait.h"

using platform::FolderItem;
using testsupport::TestScreen;

namespace {

// The operator's monitor and two projectors of different sizes; the 1280 x 1024 one is unplugged
// and comes back listed last, as RandR lists a returning monitor.
const TestScreen kOperator{"Main", QRect(0, 0, 1920, 1080)};
// The three rectangles lie side by side: this one starts at 1920, where the operator's ends, and
// ends at 1920 + 1280 = 3200, where the tall one starts. No two have the same size, so the size of
// a composed picture tells which screen it was made for.
const TestScreen kSmall{"Second", QRect(1920, 0, 1280, 1024)};
const TestScreen kTall{"Third", QRect(3200, 0, 1080, 1920)};

// Gives a test its own settings database, a folder of red photos and three offscreen screens, and
// puts the shared state back afterwards. The helpers use fatal assertions, which return from the
// helper alone: the calling test goes on with the failure recorded.
class MonitorReplug : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure anywhere in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        for (int columns : {1, 2}) {
            SettingsRow set;
            // These are the names bothRun() later looks up in the panels' settings lists, so they
            // have to match its arguments letter for letter.
            set.SettingsName = columns == 1 ? "One up" : "Two up";
            set.Columns = columns;
            set.Rows = 1;
            set.TextAlign = "Center";
            // The featured arrival is tested with "One up", so that set needs this flag too.
            set.FeaturePhoto = true;
            ASSERT_TRUE(insertSettingsRow(*db, set));
        }
        ASSERT_TRUE(db->Commit());
        // Published once the rows are committed, and before a test makes its command window.
        PrefsModule::PelSettingsDB = db;
        Items::Reset();
        platform::MessageBoxScript::clear();
        // The order of this list gives the monitor numbers: the operator's is 1, the small one 2
        // and the tall one 3.
        testsupport::setOffscreenScreens({kOperator, kSmall, kTall});
        testsupport::runEventsFor(1);

        QDir(dir.path()).mkpath("photos");
        // All three photos are red, so showsOn() can expect red in the middle whichever of them a
        // show has reached.
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("photos/%1.jpg").arg(i)),
                                            fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
        photos = FolderItem(dir.filePath("photos").toStdString());
    }

    void TearDown() override
    {
        // The windows go first, so that no running show reacts when the starting screens are put
        // back.
        testsupport::closeShowsAndOperator();
        testsupport::setOffscreenScreens(testsupport::startingScreens());
        testsupport::runEventsFor(1);
        // The database file lies in dir, which is deleted with the fixture after TearDown, so the
        // shared pointer is let go before that.
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    static void pick(platform::PopupMenu* pop, const std::string& text)
    {
        const int row = pop->FindRow(text);
        // A negative row means the list has no such text; the assertion returns before it is used
        // as an index.
        ASSERT_GE(row, 0) << text;
        pop->setCurrentIndex(row);
    }

    // As in the issue: show 1 on monitor 3, show 2 on monitor 2, both running.
    void bothRun(class CommandWindow& w, const std::string& set = "One up", const FolderItem& showTwoFolder = {})
    {
        for (int show : {1, 2}) {
            // A null showTwoFolder, the default, leaves both shows on photos. Given the empty
            // folder, show 2 gets that one and show 1 still gets photos.
            const FolderItem& folder = show == 2 && !showTwoFolder.isNull() ? showTwoFolder : photos;
            w.sourceOf(show) = folder;
            (show == 2 ? Items::WatchDirectory1 : Items::WatchDirectory) = folder;
            w.panel(show).DirectoryNameText->setText(folder.Name());
            pick(w.panel(show).SettingsPop, set);
        }
        // Both monitors are chosen before either show starts, so the shows open on different
        // screens.
        pick(w.MonitorPop, "Monitor 3");
        pick(w.MonitorPop1, "Monitor 2");
        w.StartSlide1();
        w.StartSlide2();
        ASSERT_TRUE(w.isRunning(1) && w.isRunning(2));
    }

    static void replug(const std::vector<TestScreen>& screens)
    {
        testsupport::setOffscreenScreens(screens);
        // Pending events are handled before returning, so the caller's checks see the windows and
        // lists after the change.
        testsupport::runEventsFor(1);
    }

    // The show's window covers the screen, and its screen on show, made for that screen, has the
    // photo in its middle.
    static void showsOn(int show, const TestScreen& screen)
    {
        SCOPED_TRACE("show " + std::to_string(show) + " on " + screen.name.toStdString());
        class SlideShowWindow* window = SlideShowWindowIfOpen(show);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->geometry(), screen.rect);
        // Checked apart from the geometry, because a window can cover one screen while its picture
        // is composed for another.
        EXPECT_EQ(window->compositionScreen(), (platform::ScreenRect{screen.rect.x(), screen.rect.y(), screen.rect.width(), screen.rect.height()}));
        ASSERT_FALSE(window->buf.isNull());
        EXPECT_EQ(window->buf.image().size(), screen.rect.size());
        const QImage& shown = window->buf.image();
        // JPEG loss shifts colours a little, hence near and not equal. On the tall screen the
        // sampled point is (540, 960).
        EXPECT_TRUE(fixtures::near(fixtures::sample(shown, shown.width() / 2, shown.height() / 2), Qt::red));
    }

    QTemporaryDir dir;
    FolderItem photos;
};

}

// Follows two running shows through an unplug, a replug, a further step and a restart, checking
// windows and lists after the changes.
TEST_F(MonitorReplug, RunningShowsKeepToTheirMonitorsAndTheListsFollowTheScreens)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    bothRun(w);
    showsOn(1, kTall);
    showsOn(2, kSmall);

    // With the small screen gone the tall one moves up from third to second place: show 1's window
    // stays put while its number drops from 3 to 2.
    replug({kOperator, kTall});
    showsOn(1, kTall);
    showsOn(2, kOperator);   // its monitor is gone: the main screen, made for its size
    EXPECT_EQ(w.MonitorPop->Text(), "Monitor 2");
    EXPECT_EQ(w.Slideshow, 2);
    // Two screens plus the "Select a Monitor..." row make three.
    EXPECT_EQ(w.MonitorPop->RowCount(), 3) << "a row for each screen there is";
    EXPECT_EQ(w.MonitorPop1->Text(), "Select a Monitor...");
    EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled()) << "a running show can always be stopped";

    // The small screen returns at its old place on the desktop but last in the list, so show 2 has
    // to come back to it as monitor 3, not as the 2 it started with.
    replug({kOperator, kTall, kSmall});
    showsOn(1, kTall);
    showsOn(2, kSmall);
    EXPECT_EQ(w.MonitorPop->Text(), "Monitor 2");
    EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 3");
    EXPECT_EQ(w.Slideshow, 2);
    EXPECT_EQ(w.Slideshow1, 3);

    // The next steps are still made for each show's own monitor.
    for (int show : {1, 2}) SlideShowWindowIfOpen(show)->Timer1_Action();
    showsOn(1, kTall);
    showsOn(2, kSmall);

    // A stop and a start put each show on the monitor its list names, apart from the other.
    for (int show : {1, 2}) {
        // StartSlide() is a toggle: the first call stops the running show, the second starts it
        // again. The other show keeps running meanwhile.
        w.StartSlide(show);
        ASSERT_FALSE(w.isRunning(show));
        testsupport::runEventsFor(1);
        w.StartSlide(show);
        ASSERT_TRUE(w.isRunning(show));
    }
    showsOn(1, kTall);
    showsOn(2, kSmall);
}

// Runs the stop and the unplug in both orders, since the panel has to end up waiting for its
// monitor either way.
TEST_F(MonitorReplug, AStoppedPanelWaitsForItsMonitorAndAnotherChoiceEndsTheWait)
{
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then unplugged" : "unplugged, then stopped");
        class CommandWindow& w = testsupport::freshCommandWindow();
        bothRun(w);
        // Show 2 is running here, so this call stops it.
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
        // Monitor 1 is the operator's screen. Choosing it replaces the wait, so the small screen's
        // return below must leave the list alone.
        pick(w.MonitorPop1, "Monitor 1");
        EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled());
        replug({kOperator, kTall, kSmall});
        EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 1");
        EXPECT_EQ(w.Slideshow1, 1);

        testsupport::closeShowsAndOperator();
        // The next round needs the first order again, because bothRun() counts on "Monitor 3"
        // being the tall screen.
        replug({kOperator, kSmall, kTall});
    }
}

TEST_F(MonitorReplug, WhatIsOnShowIsMadeAgainForTheScreenItFallsBackTo)
{
    QDir(dir.path()).mkpath("empty");
    const FolderItem empty(dir.filePath("empty").toStdString());
    const QString arrival = dir.filePath("photos/4 arrived.jpg");
    // Blue among red photos, so the centre colour tells the arrival from an ordinary photo.
    ASSERT_TRUE(fixtures::writeFile(arrival, fixtures::makeJpeg(fixtures::flat(300, 200, Qt::blue))));
    enum class OnShow { Holding, Feature, GridPage };
    // An invalid centre colour means that the case checks sizes and index but no colour.
    const struct { const char* what; OnShow onShow; const char* set; QColor centre; } cases[] = {
        {"the holding picture", OnShow::Holding, "One up", QColor()},
        {"a featured arrival", OnShow::Feature, "One up", Qt::blue},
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
        // The grid page is already up from the start; the other two cases need a step to bring
        // their picture on show.
        if (c.onShow != OnShow::GridPage) two->Timer1_Action();
        // Taken after the step and before the replug: making the picture again must not move the
        // show on.
        const int index = two->index;
        // Starting from 1280 x 1024 is what makes the later 1920 x 1080 proof of a new
        // composition.
        ASSERT_EQ(two->buf.image().size(), kSmall.rect.size());

        replug({kOperator, kTall});
        // The same window must survive the replug; only then may two still be used below.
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
    // Set directly and not through the list, so show 1's window stays on the tall screen.
    // Composing by number would give 1280 x 1024 instead of the expected 1080 x 1920.
    w.Slideshow = 2;   // a number gone stale: it names show 2's monitor
    SlideShowWindowIfOpen(1)->Timer1_Action();
    showsOn(1, kTall);
}
