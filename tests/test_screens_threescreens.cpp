/*
 * Checks, with three screens attached, that the count is right, the primary screen comes at index
 * 0, the rectangles all differ from each other and the index after the last gives nothing.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/Screens.h"

TEST(Screens, EveryScreenListedOnceWithTheMainOneFirst)
{
    const int count = platform::ScreenCount();
    ASSERT_EQ(count, 3);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    const auto first = platform::Screen(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(QRect(first->Left, first->Top, first->Width, first->Height), primary);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) EXPECT_NE(platform::Screen(i), platform::Screen(j));
    EXPECT_FALSE(platform::Screen(3));
}
