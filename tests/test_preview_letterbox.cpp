/*
 * Checks where a picture lands on a 350 x 219 canvas and that the drawing follows the computed
 * rectangle. Landscape pictures fill the width, others the height, and the rest is centred. Edge
 * pixels are sampled on both sides of a band's border.
 */
#include <QColor>
#include <gtest/gtest.h>

#include "operator/PreviewLetterBox.h"
#include "support/ScreenFixtures.h"

using fixtures::solid;

namespace {

bool isBlack(const platform::Picture& p, int x, int y) { return QColor(p.image().pixel(x, y)) == QColor(Qt::black); }

}

TEST(PreviewLetterBox, PlacesThePictureByItsOwnOrientation)
{
    // Expected values are left, top, width, height, with fractions cut towards zero. For 1280 x
    // 1024 the height is 350 * 1024 / 1280 = 280 and the top (219 - 280) / 2 = -30.5, so -30.
    const struct { const char* what; int pw, ph; LetterBox expected; } cases[] = {
        {"landscape 2:1", 2000, 1000, {0, 22, 350, 175}},
        {"landscape 2:1, smaller", 1400, 700, {0, 22, 350, 175}},
        {"portrait 3:4", 768, 1024, {93, 0, 164, 219}},
        {"portrait 2:3", 1000, 1500, {102, 0, 146, 219}},
        {"square takes the portrait branch", 1000, 1000, {65, 0, 219, 219}},
        {"5:4 fills the width and is cut at top and bottom", 1280, 1024, {0, -30, 350, 280}},
        {"4:3 likewise", 1600, 1200, {0, -21, 350, 262}},
        {"16:9 truncates", 1920, 1080, {0, 11, 350, 196}},
    };
    for (const auto& c : cases) EXPECT_EQ(letterBox(c.pw, c.ph, 350, 219), c.expected) << c.what;
}

TEST(PreviewLetterBox, DrawsOnBlackAtTheCanvasSize)
{
    const platform::Picture wide = letterBoxed(solid(2000, 1000, Qt::red), 350, 219);
    ASSERT_EQ(wide.width(), 350);
    ASSERT_EQ(wide.height(), 219);
    // The picture covers rows 22 to 196, as 22 + 175 = 197 is the first row below it.
    EXPECT_TRUE(isBlack(wide, 175, 21));
    EXPECT_FALSE(isBlack(wide, 175, 22));
    EXPECT_FALSE(isBlack(wide, 175, 196));
    EXPECT_TRUE(isBlack(wide, 175, 197));

    const platform::Picture tall = letterBoxed(solid(768, 1024, Qt::red), 350, 219);
    EXPECT_TRUE(isBlack(tall, 92, 100));
    EXPECT_FALSE(isBlack(tall, 93, 100));
    EXPECT_TRUE(isBlack(tall, 257, 100));

    const platform::Picture cut = letterBoxed(solid(1280, 1024, Qt::red), 350, 219);
    EXPECT_FALSE(isBlack(cut, 175, 0)) << "no band shows when the picture is cut";
    EXPECT_FALSE(isBlack(cut, 175, 218));

    EXPECT_TRUE(isBlack(letterBoxed(platform::Picture(), 350, 219), 0, 0)) << "no picture: black";
}
