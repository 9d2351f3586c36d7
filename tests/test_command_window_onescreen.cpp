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
