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
#include "support/OperatorWindow.h"
#include "support/Wait.h"

using platform::FolderItem;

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
