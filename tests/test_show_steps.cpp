/*
 * Tests the small functions a slide show is built from, without opening a show window: choosing
 * the next index or page, choosing what a tick does, reading the interval and the monitor, and
 * making holding pictures, cross-fade frames and quarter turns. Most tests run a table of cases
 * whose text is printed on failure. Pictures are tiny flat or patterned ones, so that expected
 * pixels can be worked out by hand. A cross-fade starts from the old screen, scaled to the new
 * one's size if needed, and blends toward the new one by integer weights.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "show/CrossFade.h"
#include "show/HoldingPicture.h"
#include "show/ShowSteps.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/ScreenFixtures.h"

using platform::Picture;

using fixtures::solid;

namespace {

}

// A list with its empty entry at 0 and three photos has upper bound 3; after a rescan the same
// photos have upper bound 2.
TEST(ShowSteps, StepsWrapToTheStartAndTheEndWithoutModulo)
{
    // Here upper is the last valid index, not the count. A step beyond either end lands exactly on
    // the other end, and the overshoot is dropped: 3 + 2 = 5 is past 3 and gives 0, not 1, while 1
    // - 2 = -1 gives 3, not 2.
    struct Case { const char* what; int index, step, upper, expected; };
    const std::vector<Case> cases = {
        {"forward within the list", 1, 1, 3, 2},
        {"past the last photo lands on the empty entry", 3, 1, 3, 0},
        {"back from the first photo lands on the empty entry", 1, -1, 3, 0},
        {"back from the empty entry goes to the last photo", 0, -1, 3, 3},
        {"-2 from index 1 goes to the last photo", 1, -2, 3, 3},
        {"+2 from the last photo goes to index 0", 3, 2, 3, 0},
        {"+2 two before the end", 1, 2, 3, 3},
        {"after a rescan the last wraps to the first photo", 2, 1, 2, 0},
        {"after a rescan the first wraps to the last photo", 0, -1, 2, 2},
        {"one photo stays put forwards", 0, 1, 0, 0},
        {"one photo stays put backwards", 0, -1, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(steppedIndex(c.index, c.step, c.upper), c.expected) << c.what;
}

// Seven photos behind the empty entry (first photo 1, upper bound 7) in pages of three: 1-3, 4-6, 7.
TEST(ShowSteps, AGridStepsBackAPageAndFromTheFirstPageToTheLast)
{
    // The last page starts at first plus the whole pages before it: with first 1, upper 7 and size
    // 3 that is 1 + (6 / 3) * 3 = 7. From start 2, going back 3 would fall before the first photo,
    // so the result is 1; only a start already at the first photo goes round to the last page.
    // With upper below first there is no page at all, and the result is 0.
    struct Case { const char* what; int start, size, first, upper, expected; };
    const std::vector<Case> cases = {
        {"the page before", 4, 3, 1, 7, 1},
        {"before the last page, which holds one photo", 7, 3, 1, 7, 4},
        {"from the first page to the last one", 1, 3, 1, 7, 7},
        {"a page less than a page after the first photo: the first page", 2, 3, 1, 7, 1},
        {"after a rescan, six photos: the last page is 4-6", 0, 3, 0, 5, 3},
        {"one page holds them all", 0, 6, 0, 5, 0},
        {"a start past the photos (the list grew shorter): the last page", 9, 3, 1, 7, 7},
        {"no photo behind the empty entry: the empty entry", 1, 3, 1, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pageBackIndex(c.start, c.size, c.first, c.upper), c.expected) << c.what;
}

TEST(ShowSteps, TickChoosesHoldingFeatureOrStep)
{
    // An empty list wins over waiting arrivals, as the case with 3 arrivals and the option on
    // shows. Featuring needs both an arrival and the option; with either missing, the tick is a
    // normal step.
    struct Case { int listSize, arrivals; bool feature; TickBranch expected; };
    const std::vector<Case> cases = {
        {0, 0, false, TickBranch::Holding}, {0, 3, true, TickBranch::Holding},
        {4, 1, true, TickBranch::Feature}, {4, 1, false, TickBranch::Step},
        {4, 0, true, TickBranch::Step},     {1, 0, false, TickBranch::Step},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickBranch(c.listSize, c.arrivals, c.feature), c.expected)
            << c.listSize << " entries, " << c.arrivals << " arrivals, feature " << c.feature;
}

TEST(ShowSteps, IntervalIsAlwaysOneToTenSeconds)
{
    struct Case { const char* text; int seconds; };
    // Text is cut to its whole number and then held between 1 and 10: "2.9" gives 2, "15" gives
    // 10, and text without a number ends at 1. The eleven-digit case does not fit a 32-bit int and
    // must still give 10 instead of wrapping to a small or negative value.
    for (const Case& c : {Case{"3", 3}, Case{"10", 10}, Case{"1", 1}, Case{"0", 1}, Case{"", 1}, Case{"abc", 1},
                          Case{"15", 10}, Case{"-4", 1}, Case{"2.9", 2}, Case{"99999999999", 10}})
        EXPECT_EQ(slideSeconds(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(ShowSteps, MonitorWithoutAScreenFallsBackToTheMainScreen)
{
    // These two rectangles must match the screens of the test platform. Monitor numbers count from
    // 1, so 0, negative numbers and 3 name no screen and give the main one.
    const platform::ScreenRect main{0, 0, 1920, 1080}, second{1920, 0, 1280, 1024};
    struct Case { int monitor; platform::ScreenRect expected; };
    for (const Case& c : {Case{1, main}, Case{2, second}, Case{3, main}, Case{0, main}, Case{-5, main}}) {
        const auto screen = monitorScreen(c.monitor);
        ASSERT_TRUE(screen) << c.monitor;
        EXPECT_EQ(*screen, c.expected) << "monitor " << c.monitor;
    }
}

TEST(HoldingPicture, PageCentresTheBuiltInPictureOnBlack)
{
    const Picture builtIn = solid(4, 2, qRgb(255, 0, 0));
    const Picture page = holdingPage(builtIn, 10, 6);
    ASSERT_EQ(page.width(), 10);
    ASSERT_EQ(page.height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            // The 4 x 2 picture on a 10 x 6 page starts at x = (10 - 4) / 2 = 3 and y = (6 - 2) /
            // 2 = 2, so it covers columns 3 to 6 and rows 2 and 3. Checking the whole page also
            // proves that nothing is painted outside it.
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
            EXPECT_EQ(page.image().pixel(x, y), inside ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x << "," << y;
        }
    // An odd difference puts the picture at the whole part of the half.
    const Picture odd = holdingPage(solid(4, 3, qRgb(0, 255, 0)), 9, 6);
    // x = whole(4.5 - 2) = 2, y = whole(3 - 1.5) = 1
    EXPECT_EQ(odd.image().pixel(1, 1), qRgb(0, 0, 0));
    // The picture covers columns 2 to 5 and rows 1 to 3. The probes sit on its first and last
    // pixels and just outside them, so a shift by one pixel in either direction fails.
    EXPECT_EQ(odd.image().pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(odd.image().pixel(2, 1), qRgb(0, 255, 0));
    EXPECT_EQ(odd.image().pixel(5, 3), qRgb(0, 255, 0));
    EXPECT_EQ(odd.image().pixel(6, 3), qRgb(0, 0, 0));
}

TEST(HoldingPicture, MissingBuiltInPictureLeavesPlainBlack)
{
    // A null picture must still give a page of the full size, because the page is what the screen
    // shows when there is nothing else.
    const Picture page = holdingPage(Picture(), 8, 4);
    ASSERT_EQ(page.width(), 8);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(page.image().pixel(x, 2), qRgb(0, 0, 0));
}

TEST(HoldingPicture, SetsPictureIsStretchedOverTheScreenOrTheHoldingPageStandsIn)
{
    const Picture page = holdingPage(solid(2, 2, qRgb(0, 0, 255)), 20, 10);
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::quadrants(16, 16, Qt::red, Qt::green, Qt::blue, Qt::white));
    const std::string bytes(jpeg.constData(), size_t(jpeg.size()));

    // Four different colours show both the stretching and the orientation. The samples lie at the
    // middle of each quadrant of the 200 x 60 result, for example (50, 15) for the upper left,
    // away from edges blurred by scaling and JPEG.
    const Picture stretched = holdingPicture(bytes, page, 200, 60);
    ASSERT_EQ(stretched.width(), 200);
    ASSERT_EQ(stretched.height(), 60);
    // The aspect ratio is not kept: each quadrant fills a quarter of the screen.
    EXPECT_TRUE(fixtures::near(fixtures::sample(stretched.image(), 50, 15), Qt::red));
    EXPECT_TRUE(fixtures::near(fixtures::sample(stretched.image(), 150, 15), Qt::green));
    EXPECT_TRUE(fixtures::near(fixtures::sample(stretched.image(), 50, 45), Qt::blue));
    EXPECT_TRUE(fixtures::near(fixtures::sample(stretched.image(), 150, 45), Qt::white));

    struct Case { const char* what; std::string bytes; };
    for (const Case& c : {Case{"no holding picture", ""}, Case{"bytes that are no JPEG", "not a jpeg at all"},
                          Case{"a truncated JPEG", bytes.substr(0, bytes.size() / 2)}}) {
        // Asked for at the page's own size, so the page must come back pixel for pixel. The
        // truncated JPEG begins with valid bytes, which shows that a good beginning is not enough
        // to be accepted.
        const Picture shown = holdingPicture(c.bytes, page, 20, 10);
        ASSERT_FALSE(shown.isNull()) << c.what;
        EXPECT_EQ(shown.image(), page.image()) << c.what;
    }
}

TEST(HoldingPicture, OneThatDoesNotDecodeIsLoggedOnceNotAtEveryHoldingTick)
{
    const Picture page = holdingPage(solid(2, 2, qRgb(0, 0, 255)), 20, 10);
    testsupport::LogCapture log;
    // The same bytes are tried five times, as repeated ticks on an empty list would. The second
    // loop uses different bytes, so remembering merely that something failed once would leave the
    // count at 1.
    for (int tick = 0; tick < 5; ++tick) holdingPicture("a holding picture that is no JPEG", page, 20, 10);
    EXPECT_EQ(log.count({"holding picture"}), 1) << log.lines().join("\n").toStdString();
    // The set's picture replaced by another that does not decode either.
    for (int tick = 0; tick < 5; ++tick) holdingPicture("another that is none either", page, 20, 10);
    EXPECT_EQ(log.count({"holding picture"}), 2) << log.lines().join("\n").toStdString();
}

TEST(CrossFade, ElevenFramesRunFromTheOldScreenToTheNewWithTheIntegerWeights)
{
    const Picture older = solid(3, 2, qRgb(100, 100, 100));
    const Picture newer = solid(3, 2, qRgb(200, 200, 200));
    // Weights are whole parts of 1024 * i / 10 for the new screen and 1024 * (10 - i) / 10 for the
    // old one. Both are cut down, so a pair can add up to 1023: frame 1 has 102 and 921.
    const int newWeights[kCrossFadeFrames] = {0, 102, 204, 307, 409, 512, 614, 716, 819, 921, 1024};
    const int oldWeights[kCrossFadeFrames] = {1024, 921, 819, 716, 614, 512, 409, 307, 204, 102, 0};
    for (int i = 0; i < kCrossFadeFrames; ++i) {
        const Picture frame = crossFadeFrame(newer, older, i);
        ASSERT_FALSE(frame.isNull()) << i;
        // Frame 1 gives (200 * 102 + 100 * 921) / 1024 = 109 and frame 5 gives 150. The division
        // comes last, since dividing each part first would lose more to rounding.
        const int expected = (200 * newWeights[i] + 100 * oldWeights[i]) / 1024;
        EXPECT_EQ(qRed(frame.image().pixel(1, 1)), expected) << "frame " << i;
    }
    // White over white dips to 254 at the second frame.
    const Picture white = solid(2, 2, qRgb(255, 255, 255));
    // The weights of frame 1 add up to 1023, so 255 * 1023 / 1024 is cut to 254. The dip belongs
    // to the integer blend, and weights that are evened out would fail here.
    EXPECT_EQ(qRed(crossFadeFrame(white, white, 1).image().pixel(0, 0)), 254);
}

TEST(CrossFade, OldScreenOfAnotherSizeIsScaledSoTheFadeNeverGoesBlank)
{
    // The show moved from a 1280x1024 monitor to a 1920x1080 one between two screens.
    const Picture older = solid(16, 12, qRgb(255, 255, 255));
    const Picture newer = solid(24, 13, qRgb(0, 0, 0));
    for (int i : {0, 5, 10}) {
        const Picture frame = crossFadeFrame(newer, older, i);
        ASSERT_FALSE(frame.isNull()) << i;
        EXPECT_EQ(frame.width(), 24);
        EXPECT_EQ(frame.height(), 13);
    }
    // The far corner of the larger size is probed because an old screen that was not scaled up
    // would leave it uncovered. Frame 0 is wholly the old screen and frame 10 wholly the new one.
    EXPECT_EQ(crossFadeFrame(newer, older, 0).image().pixel(23, 12), qRgb(255, 255, 255));
    EXPECT_EQ(crossFadeFrame(newer, older, 10).image().pixel(23, 12), qRgb(0, 0, 0));
    // With nothing shown before, every frame is the new screen.
    EXPECT_EQ(crossFadeFrame(newer, Picture(), 3).image(), newer.image());

    // Scaled once for the whole fade, the old screen gives every frame as scaling it each time does.
    Picture patterned(16, 12);
    // Neighbouring pixels all differ, so a change in how the picture is scaled shows up, which it
    // would not with a flat colour. The factors keep red and green within a byte: at most 15 * 15
    // = 225 and 11 * 20 = 220.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) patterned.image().setPixel(x, y, qRgb(x * 15, y * 20, (x * y * 7) % 256));
    const Picture start = crossFadeStart(newer, patterned);
    ASSERT_EQ(start.image().size(), QSize(24, 13));
    for (int i = 0; i < kCrossFadeFrames; ++i)
        EXPECT_EQ(crossFadeFrame(newer, start, i).image(), crossFadeFrame(newer, patterned, i).image()) << "frame " << i;
}

TEST(RotateImage, QuarterTurnsByDegreesAndTheSamePictureOtherwise)
{
    Picture source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.image().setPixel(x, y, qRgb(x * 80, y * 80, 7));
    struct Case { int degrees; int w, h; int toX, toY; };   // where source pixel (2, 0) goes
    // Turns are clockwise. At 90 degrees, source (x, y) of a picture of height 2 goes to (1 - y,
    // x), so (2, 0) lands on (1, 2). Width and height change places for 90 and 270, but not for
    // 180.
    for (const Case& c : {Case{90, 2, 3, 1, 2}, Case{180, 3, 2, 0, 1}, Case{270, 2, 3, 0, 0}}) {
        const Picture turned = RotateImage(source, c.degrees);
        ASSERT_EQ(turned.width(), c.w) << c.degrees;
        ASSERT_EQ(turned.height(), c.h) << c.degrees;
        EXPECT_EQ(turned.image().pixel(c.toX, c.toY), source.image().pixel(2, 0)) << c.degrees;
    }
    for (int degrees : {0, -90, 360, 450, 45}) {
        const Picture same = RotateImage(source, degrees);
        // An equal cache key means the result shares the source's pixels: other angles, -90 and
        // 450 included, are neither reduced to a quarter turn nor copied.
        EXPECT_EQ(same.image().cacheKey(), source.image().cacheKey()) << degrees;
    }
}
