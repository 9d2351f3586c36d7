/*
 * Checks the operator window when its monitor lists offer a single monitor: show 1 gets that
 * monitor on opening, while show 2 still waits for a choice. Each test takes a fresh window and
 * closes it at the end.
 */
#include <gtest/gtest.h>

#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/PopupMenu.h"
#include "support/OperatorWindow.h"

TEST(CommandWindowOneScreen, OpensNarrowWithoutMonitorChoice)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    EXPECT_EQ(w.Width(), 390);
    EXPECT_EQ(w.Slideshow, 1);
    // Monitor numbers count from 1, so 0 means that show 2 has none yet.
    EXPECT_EQ(w.Slideshow1, 0);
    EXPECT_FALSE(w.ResizeBtn->Visible());
    EXPECT_FALSE(w.MonitorPop->Visible());
    EXPECT_FALSE(w.MonitorPop1->Visible());
    // Filled although hidden.
    ASSERT_EQ(w.MonitorPop->RowCount(), 2);
    EXPECT_EQ(w.MonitorPop->RowText(1), "Monitor 1");
    ASSERT_EQ(w.MonitorPop1->RowCount(), 2);
    EXPECT_EQ(w.MonitorPop1->RowText(1), "Monitor 1");
    testsupport::closeCommandWindow();
}

#include <QTemporaryDir>
#include <memory>

#include "editor/SettingsRow.h"
#include "platform/Database.h"
#include "platform/Label.h"
#include "platform/PushButton.h"
#include "settings/PrefsModule.h"

TEST(CommandWindowOneScreen, ShowOneNeedsNoMonitorShowTwoAlwaysDoes)
{
    QTemporaryDir dir;
    auto db = std::make_shared<platform::Database>(dir.filePath("settings.db").toStdString());
    ASSERT_TRUE(db->CreateDatabaseFile());
    ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
    SettingsRow set;
    set.SettingsName = "A";
    ASSERT_TRUE(insertSettingsRow(*db, set));
    ASSERT_TRUE(db->Commit());
    PrefsModule::PelSettingsDB = db;

    // Opened after PelSettingsDB is set, because the settings lists are filled from it and
    // FindRow("A") needs that row.
    class CommandWindow& w = testsupport::freshCommandWindow();
    for (int show : {1, 2}) {
        w.sourceOf(show) = platform::FolderItem(dir.path().toStdString());
        w.panel(show).DirectoryNameText->setText("photos");
        // Picked last: the list change re-evaluates Start, which needs the folder and its label by
        // then.
        w.panel(show).SettingsPop->setCurrentIndex(w.panel(show).SettingsPop->FindRow("A"));
    }
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled());
    EXPECT_FALSE(w.StartSlideshowBtn1->isEnabled());
    testsupport::closeCommandWindow();
    // The static pointer would otherwise outlive the test and hold a database whose folder is
    // removed with dir.
    PrefsModule::PelSettingsDB.reset();
}
