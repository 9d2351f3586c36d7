/*
 * Checks that two pictures are blended channel by channel with whole-number weights out of 1024,
 * with fractions cut off and results held between 0 and 255. The first tests pin the weights and a
 * few pixels worked out by hand. The last one fills pictures with seeded random bits and compares
 * each output pixel with plainBlend, a slow reference. plainBlend takes its weights from
 * blendWeight itself, so a wrong weight could reach both sides of that comparison unseen, which is
 * why the weights have a test of their own.
 */
#include "platform/Blend.h"
#include "support/ScreenFixtures.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using platform::Blend;
using platform::blendWeight;
using platform::Picture;

using fixtures::solid;

namespace {

// Random colour and random bytes where the alpha would be: the blend must read only the colour.
Picture noise(int w, int h, quint32 seed)
{
    Picture p(w, h);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        // All 32 bits of a pixel are filled, top byte included, so an alpha that leaked into a
        // colour channel would show up as a wrong pixel.
        auto* line = reinterpret_cast<quint32*>(p.image().scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = rng.generate();
    }
    return p;
}

// The blend as documented, one channel at a time in 64 bits.
QRgb plainBlend(QRgb n, QRgb o, double newWeight, double oldWeight)
{
    const qint64 wn = blendWeight(newWeight), wo = blendWeight(oldWeight);
    auto channel = [&](int a, int b) {
        const qint64 v = a * wn + b * wo;
        // The sum is cut, not rounded: 10 * 307 + 40 * 716 = 31710, and 31710 / 1024 gives 30. The
        // upper limit is 256 * 1024, the first sum whose quotient no longer fits in a byte.
        return v >= 262144 ? 255 : v <= 0 ? 0 : int(v / 1024);
    };
    // qRgb sets the alpha to 255, so comparing whole pixels also demands an opaque result.
    return qRgb(channel(qRed(n), qRed(o)), channel(qGreen(n), qGreen(o)), channel(qBlue(n), qBlue(o)));
}

}

TEST(Blend, TheElevenFadeStepsHaveTheKnownIntegerWeights)
{
    const int expected[11][2] = {{0, 1024}, {102, 921}, {204, 819}, {307, 716}, {409, 614}, {512, 512},
                                 {614, 409}, {716, 307}, {819, 204}, {921, 102}, {1024, 0}};
    for (int i = 0; i <= 10; ++i) {
        const double a = i * 0.1;
        // Both weights are cut down separately: step 1 gives 102.4 and 921.6, hence 102 and 921.
        // Their sum is 1023, and it reaches 1024 only at steps 0, 5 and 10.
        const double b = 1 - a;
        EXPECT_EQ(blendWeight(a), expected[i][0]) << "step " << i;
        EXPECT_EQ(blendWeight(b), expected[i][1]) << "step " << i;
    }
}

TEST(Blend, ChannelsFollowTheIntegerFormula)
{
    // White on white at 0.1 and 0.9 gives 255 * (102 + 921) / 1024 = 254.7, cut to 254. With both
    // weights at 1.0, 128 + 128 makes exactly 262144 and gives 255, while 1 + 1 stays 2.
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
        const Picture out = Blend(solid(3, 2, c.newer), c.a, solid(3, 2, c.older), c.b);
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(out.image().pixel(2, 1), c.out) << c.a << "/" << c.b;
        EXPECT_FALSE(out.hasMask());
    }
}

TEST(Blend, PicturesOfDifferentSizesGiveNone)
{
    // 4 x 3 and 3 x 4 hold the same number of pixels, so comparing pixel counts would not be
    // enough. Equal sizes still give none when the pictures are empty or 32768 wide.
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

TEST(Blend, EveryPixelOfLargeAndOddSizedPicturesMatchesThePlainFormula)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double a, b; } weights[] = {
        {0.0, 1.0}, {0.1, 0.9}, {0.6, 0.4}, {1.0, 0.0}, {0.0, 0.0}, {1.0, 1.0},
        {1024.0, 1024.0}, {5000.0, -5000.0}, {-1024.0, 2.0}, {-0.5, 1.5}, {0.9999, 0.0001}, {nan, 1.0},
    };
    // Widths around the blocks of pixels done together, and a picture big enough to be split into
    // bands of rows blended side by side.
    const QSize sizes[] = {{1, 1}, {7, 3}, {8, 2}, {17, 5}, {1921, 1093}};
    // A new seed for each picture keeps newer and older different, and fixed seeds make a failure
    // repeat on the next run.
    quint32 seed = 1;
    for (const QSize size : sizes) {
        const Picture newer = noise(size.width(), size.height(), seed++);
        const Picture older = noise(size.width(), size.height(), seed++);
        for (const auto& w : weights) {
            const Picture out = Blend(newer, w.a, older, w.b);
            ASSERT_EQ(out.image().size(), size);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y) {
                const auto* n = reinterpret_cast<const QRgb*>(newer.image().constScanLine(y));
                const auto* o = reinterpret_cast<const QRgb*>(older.image().constScanLine(y));
                const auto* d = reinterpret_cast<const QRgb*>(out.image().constScanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    if (d[x] == plainBlend(n[x], o[x], w.a, w.b)) continue;
                    // Only the first three wrong pixels are reported in full, because the largest
                    // picture has over two million of them. The total is checked after the loop.
                    if (++wrong <= 3)
                        ADD_FAILURE() << size.width() << "x" << size.height() << " weights " << w.a << "/" << w.b
                                      << " pixel " << x << "," << y << ": " << std::hex << d[x] << " instead of "
                                      << plainBlend(n[x], o[x], w.a, w.b);
                }
            }
            EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height() << " weights " << w.a << "/" << w.b;
        }
    }
}
