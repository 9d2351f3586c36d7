/*
 * Table tests for helpers that turn a double into an int32_t, read a number from the front of a
 * text and compare two texts.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Val;
using platform::whole;

TEST(Whole, TruncatesTowardZeroAndSaturates)
{
    // Values out of range stop at the nearest limit instead of wrapping, so 3e9 gives 2147483647,
    // and NaN gives 0.
    struct Case { double in; int32_t out; } cases[] = {
        {0.0, 0}, {1.999, 1}, {-1.999, -1}, {959.5, 959}, {-0.5, 0},
        {3e9, std::numeric_limits<int32_t>::max()}, {-3e9, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(whole(c.in), c.out) << c.in;
}

TEST(Val, ReadsTheLeadingNumberElseZero)
{
    // An exponent without digits is dropped, so "2e+" reads as 2, while 1e999, too large for a
    // double, gives 0 and not infinity.
    struct Case { const char* in; double out; } cases[] = {
        {"12", 12}, {"12abc", 12}, {"  7", 7}, {"-3", -3}, {"+4.5", 4.5}, {"0.25x", 0.25},
        {"1e3", 1000}, {"2e", 2}, {"2e+", 2}, {".5", 0.5}, {"abc", 0}, {"", 0}, {"-", 0},
        {".", 0}, {"1,5", 1}, {"1e999", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in;
}

TEST(SameText, IgnoresCaseOnly)
{
    EXPECT_TRUE(platform::sameText("Select Font...", "select font..."));
    EXPECT_FALSE(platform::sameText("Start", "Start "));
}
