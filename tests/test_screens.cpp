#include <gtest/gtest.h>

#include "platform/Screens.h"

using platform::ScreenRect;

// Runs with the two-screen offscreen layout: a 1920x1080 main screen and a 1280x1024 one right of it.
TEST(Screens, MainScreenFirstThenTheOthersAndNoneBeyond)
{
    ASSERT_EQ(platform::ScreenCount(), 2);
    EXPECT_EQ(platform::Screen(0), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_EQ(platform::Screen(1), (ScreenRect{1920, 0, 1280, 1024}));
    EXPECT_FALSE(platform::Screen(2).has_value());
    EXPECT_FALSE(platform::Screen(-1).has_value());
}
