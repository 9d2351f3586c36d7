/*
 * Checks quarter and half turns of a Picture, pixels and mask alike. A small numbered picture is
 * turned each way, and every source pixel is looked up where a formula says it lands. A
 * screen-sized picture and the size limits follow.
 */
#include "platform/Turn.h"

#include <functional>
#include <gtest/gtest.h>

using platform::Picture;

namespace {

// A 3x2 picture whose every pixel and mask value is distinct, so a misplaced pixel shows.
Picture numbered()
{
    Picture p(3, 2);
    // Asking for the mask is what gives the picture one; the screen in the next test never asks,
    // and its turned copy has none.
    p.mask();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Pixel (2, 1), for example, gets the colour 21, 101, 202 and the mask value 61.
            p.image().setPixel(x, y, qRgb(10 * x + y, 100 + y, 200 + x));
            p.mask().scanLine(y)[x] = uchar(30 * x + y);
        }
    return p;
}

}

TEST(Turn, EveryPixelAndItsMaskGoWhereTheTurnSends)
{
    struct Case {
        const char* name;
        std::function<Picture(const Picture&)> turn;
        int outW, outH;
        // Clockwise sends the source's bottom left (0, 1) to (0, 0) and its top right (2, 0) to
        // (1, 2).
        std::function<QPoint(int x, int y)> to;   // where source (x, y) lands; source is 3 x 2
    } cases[] = {
        {"clockwise", platform::turnClockwise, 2, 3, [](int x, int y) { return QPoint(2 - 1 - y, x); }},
        {"half", platform::turnHalf, 3, 2, [](int x, int y) { return QPoint(3 - 1 - x, 2 - 1 - y); }},
        {"counter-clockwise", platform::turnCounterClockwise, 2, 3, [](int x, int y) { return QPoint(y, 3 - 1 - x); }},
    };
    const Picture source = numbered();
    for (const auto& c : cases) {
        const Picture out = c.turn(source);
        ASSERT_FALSE(out.isNull()) << c.name;
        ASSERT_EQ(out.width(), c.outW) << c.name;
        ASSERT_EQ(out.height(), c.outH) << c.name;
        ASSERT_TRUE(out.hasMask()) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const QPoint d = c.to(x, y);
                EXPECT_EQ(out.image().pixel(d), source.image().pixel(x, y)) << c.name << " " << x << "," << y;
                EXPECT_EQ(out.mask().constScanLine(d.y())[d.x()], source.mask().constScanLine(y)[x])
                    << c.name << " mask " << x << "," << y;
            }
    }
    EXPECT_EQ(source.image().pixel(0, 0), qRgb(0, 100, 200)) << "the source is left alone";
}

TEST(Turn, AScreenTurnedClockwiseTakesItsTopLeftFromTheBottomLeft)
{
    Picture screen(1920, 1080);
    // The two marked corners each land at (0, 0): this one by the clockwise turn, since 1080 - 1 -
    // 1079 is 0, the other by the counter-clockwise turn.
    screen.image().setPixel(0, 1079, qRgb(1, 2, 3));
    screen.image().setPixel(1919, 0, qRgb(4, 5, 6));
    const Picture standing = platform::turnClockwise(screen);
    ASSERT_EQ(standing.width(), 1080);
    ASSERT_EQ(standing.height(), 1920);
    EXPECT_EQ(standing.image().pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_FALSE(standing.hasMask());
    EXPECT_EQ(platform::turnCounterClockwise(screen).image().pixel(0, 0), qRgb(4, 5, 6));
}

TEST(Turn, NoPictureForNoneOrASideOver32767)
{
    // The limit holds for either side: 32768 is refused and 32767 still passes.
    EXPECT_TRUE(platform::turnClockwise(Picture()).isNull());
    EXPECT_TRUE(platform::turnHalf(Picture(32768, 1)).isNull());
    EXPECT_TRUE(platform::turnCounterClockwise(Picture(1, 32768)).isNull());
    EXPECT_FALSE(platform::turnClockwise(Picture(32767, 1)).isNull());
}
