/*
 * Checks that a freshly opened command window is 779 wide and that both monitor menus hold four
 * rows, the last reading "Monitor 3".
 */
#include <gtest/gtest.h>

#include "operator/CommandWindow.h"
#include "platform/PopupMenu.h"
#include "support/OperatorWindow.h"

TEST(CommandWindowThreeScreens, OpensWideWithThreeMonitorRows)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    EXPECT_EQ(w.Width(), 779);
    EXPECT_EQ(w.Slideshow, 2);
    EXPECT_EQ(w.Slideshow1, 1);
    for (const platform::PopupMenu* pop : {w.MonitorPop, w.MonitorPop1}) {
        ASSERT_EQ(pop->RowCount(), 4);
        EXPECT_EQ(pop->RowText(3), "Monitor 3");
    }
    testsupport::closeCommandWindow();
}
