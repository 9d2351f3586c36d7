#include "platform/Blend.h"

#include <gtest/gtest.h>

using platform::Blend;
using platform::blendWeight;
using platform::Picture;

namespace {

Picture uniform(int w, int h, QRgb c)
{
    Picture p(w, h);
    p.image().fill(c);
    return p;
}

}

TEST(Blend, TheElevenFadeStepsHaveTheKnownIntegerWeights)
{
    const int expected[11][2] = {{0, 1024}, {102, 921}, {204, 819}, {307, 716}, {409, 614}, {512, 512},
                                 {614, 409}, {716, 307}, {819, 204}, {921, 102}, {1024, 0}};
    for (int i = 0; i <= 10; ++i) {
        const double a = i * 0.1;
        const double b = 1 - a;
        EXPECT_EQ(blendWeight(a), expected[i][0]) << "step " << i;
        EXPECT_EQ(blendWeight(b), expected[i][1]) << "step " << i;
    }
}

TEST(Blend, ChannelsFollowTheIntegerFormula)
{
    struct Case { QRgb newer, older; double a, b; QRgb out; } cases[] = {
        {qRgb(255, 255, 255), qRgb(255, 255, 255), 0.1, 0.9, qRgb(254, 254, 254)},   // white darkens at step 1
        {qRgb(255, 255, 255), qRgb(255, 255, 255), 1.0, 0.0, qRgb(255, 255, 255)},
        {qRgb(200, 0, 10), qRgb(0, 100, 250), 0.5, 0.5, qRgb(100, 50, 130)},
        {qRgb(200, 0, 10), qRgb(0, 100, 250), 0.0, 1.0, qRgb(0, 100, 250)},
        {qRgb(255, 128, 1), qRgb(255, 128, 1), 1.0, 1.0, qRgb(255, 255, 2)},          // 262144 saturates
        {qRgb(10, 20, 30), qRgb(40, 50, 60), 0.3, 0.7, qRgb((10 * 307 + 40 * 716) / 1024, (20 * 307 + 50 * 716) / 1024,
                                                           (30 * 307 + 60 * 716) / 1024)},
    };
    for (const auto& c : cases) {
        const Picture out = Blend(uniform(3, 2, c.newer), c.a, uniform(3, 2, c.older), c.b);
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(out.image().pixel(2, 1), c.out) << c.a << "/" << c.b;
        EXPECT_FALSE(out.hasMask());
    }
}

TEST(Blend, PicturesOfDifferentSizesGiveNone)
{
    EXPECT_TRUE(Blend(Picture(4, 3), 0.5, Picture(3, 4), 0.5).isNull());
    EXPECT_TRUE(Blend(Picture(), 0.5, Picture(), 0.5).isNull());
    EXPECT_TRUE(Blend(Picture(32768, 1), 0.5, Picture(32768, 1), 0.5).isNull());
}

TEST(Blend, EachPixelBlendsWithItsOwnPartner)
{
    Picture newer(2, 1), older(2, 1);
    newer.image().setPixel(0, 0, qRgb(255, 0, 0));
    newer.image().setPixel(1, 0, qRgb(0, 255, 0));
    older.image().setPixel(0, 0, qRgb(0, 0, 255));
    older.image().setPixel(1, 0, qRgb(0, 0, 0));
    newer.mask().fill(255);     // masks play no part: the result is opaque colour
    const Picture out = Blend(newer, 1.0, older, 0.0);
    EXPECT_EQ(out.image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(out.image().pixel(1, 0), qRgb(0, 255, 0));
    const Picture back = Blend(newer, 0.0, older, 1.0);
    EXPECT_EQ(back.image().pixel(0, 0), qRgb(0, 0, 255));
}
