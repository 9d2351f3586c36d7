/*
 * Checks the start rule applied after a folder choice: each pass takes a panel, adds and picks a
 * settings row, names a folder, leaves the monitor at its prompt, runs the rule and reads the
 * start button back.
 */
#include <gtest/gtest.h>

#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindow.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "support/OperatorWindow.h"

// With a single screen panel 1 needs no monitor to be started; panel 2 still does.
TEST(FolderChoiceOneScreen, OnlyPanelOneStartsWithoutAChosenMonitor)
{
    const struct {
        int show;
        bool enabledAfter;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases) {
        class CommandWindow& w = testsupport::freshCommandWindow();
        ShowPanel& panel = w.panel(c.show);
        panel.SettingsPop->AddRow("Evening");
        panel.SettingsPop->setListIndex(panel.SettingsPop->RowCount() - 1);
        // The monitor must still be unchosen here, or neither case would say anything about
        // starting without one.
        ASSERT_EQ(panel.MonitorPop->Text(), "Select a Monitor...");
        panel.DirectoryNameText->setText("Holiday");
        intake::applyStartRuleAfterFolderChoice(w, c.show);
        EXPECT_EQ(panel.StartSlideshowBtn->isEnabled(), c.enabledAfter) << "show " << c.show;
        EXPECT_EQ(panel.StartSlideshowBtn->Default(), c.enabledAfter) << "show " << c.show;
    }
    testsupport::closeCommandWindow();
}
