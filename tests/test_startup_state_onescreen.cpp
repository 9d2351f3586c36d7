/*
 * Restores three saved start-up rows on a machine with a single screen and checks which show runs,
 * where it stands and whether the operator window is hidden.
 */
#include <gtest/gtest.h>
#include <string>

#include "StartupStateFixture.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/Timer.h"

// With one screen, show 1 needs no monitor row (its list is hidden), while show 2 starts only on a
// monitor row that is there: its number would otherwise stay 0.
TEST_F(StartupStateTest, OneScreenStartsShowOneWithoutAMonitorRowButNeverShowTwo)
{
    ASSERT_EQ(platform::ScreenCount(), 1);
    const struct {
        const char* what;
        Saved one, two;
        bool running1, running2;
    } cases[] = {
        {"both saved without a monitor", {"Alpha", "one", "4", "Select a Monitor...", "False"},
         {"Beta", "two", "6", "Select a Monitor...", "False"}, true, false},
        {"both saved on a second monitor that is gone", {"Alpha", "one", "4", "Monitor 2", "False"},
         {"Beta", "two", "6", "Monitor 2", "False"}, true, false},
        {"show 2 saved on the one monitor", {}, {"Beta", "two", "6", "Monitor 1", "False"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::closeCommandWindow();
        resetGlobals();
        // The row is written before CommandWindow() is called, since the checks right after that
        // call expect the shows to be running.
        writeStartupRow(c.one, c.two);

        class CommandWindow& w = CommandWindow();

        // SlideShowRunning belongs to show 1 here, and SlideShow1Running to show 2.
        EXPECT_EQ(Items::SlideShowRunning, c.running1);
        EXPECT_EQ(Items::SlideShow1Running, c.running2);
        EXPECT_EQ(w.Visible(), !(c.running1 || c.running2));
        for (int show : {1, 2}) {
            SCOPED_TRACE(show);
            if (class SlideShowWindow* s = SlideShowWindowIfOpen(show)) {
                // A show that runs stands on monitor 1, even when its row says Monitor 2.
                EXPECT_EQ(w.monitorOf(show), 1);
                s->Close();
            }
        }
    }
}
