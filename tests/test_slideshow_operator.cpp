#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/Wait.h"

// The show window steering the real operator window's panel.
class ShowOnOperatorPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder may be left from an earlier test, so a failed creation is accepted as long as
        // the folder is there. Both databases are loaded after it.
        ASSERT_TRUE(PrefsModule::SettingsFolder().CreateAsFolder() || PrefsModule::SettingsFolder().Exists());
        ASSERT_TRUE(PrefsModule::LoadSettingsDB());
        ASSERT_TRUE(PrefsModule::LoadStartupDB());
        SettingsRow row;
        row.SettingsName = "Panel set";
        row.Columns = 1;
        row.Rows = 1;
        ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, row));
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());

        QDir(dir.path()).mkpath("photos");
        for (const char* name : {"a.jpg", "b.jpg"})
            ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("photos/") + name), fixtures::makeJpeg(fixtures::flat(120, 80, Qt::red))));
        photos = platform::FolderItem(dir.filePath("photos").toStdString());
        Items::WatchDirectory = photos;
    }
    void TearDown() override
    {
        // The show goes first, since closing it still writes to the operator's panel. The class
        // keyword is needed because functions share the names of these window types.
        if (class SlideShowWindow* w = SlideShowWindowIfOpen()) w->Close();
        if (class CommandWindow* c = CommandWindowIfOpen()) c->Close();
        testsupport::runEventsFor(1);
        Items::Reset();
    }
    QTemporaryDir dir;
    platform::FolderItem photos;
};

TEST_F(ShowOnOperatorPanel, ShowReadsThePanelAndReportsBackToIt)
{
    class CommandWindow& op = CommandWindow();
    ShowPanel& panel = op.panel(1);
    panel.SettingsPop->AddRow("Panel set");
    panel.SettingsPop->setListIndex(panel.SettingsPop->FindRow("Panel set"));
    panel.SlideSpeedText->setText("4");
    // Put into the opposite state first, so that the enabled button and the caption "Start" seen
    // later can only come from the show.
    panel.Playbtn->setEnabled(false);
    panel.StartSlideshowBtn->setCaption("Stop");

    class SlideShowWindow& show = SlideShowWindow();
    EXPECT_TRUE(panel.Playbtn->isEnabled());
    EXPECT_TRUE(panel.PrevBtn->isEnabled());
    EXPECT_TRUE(panel.NextBtn->isEnabled());
    EXPECT_EQ(show.Timer1->Period(), 4000);
    EXPECT_EQ(show.geometry(), QRect(1920, 0, 1280, 1024)) << "the operator puts show 1 on monitor 2";

    ASSERT_TRUE(show.run(photos));
    EXPECT_FALSE(panel.PreviewCanvas->Drawing().isNull()) << "the first screen reached the preview";

    // Both are made visible by hand, as during a folder update, and the tick has to hide them
    // again.
    panel.FileUpdateText->setVisible(true);
    panel.FileUpdateWheel->setVisible(true);
    show.Timer1_Action();
    EXPECT_TRUE(panel.FileUpdateText->isHidden());
    EXPECT_TRUE(panel.FileUpdateWheel->isHidden());

    show.Close();
    EXPECT_EQ(panel.StartSlideshowBtn->Caption(), "Start");
}
