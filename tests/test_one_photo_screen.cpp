#include "show/OnePhotoScreen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Png.h"
#include "platform/Turn.h"
#include "show/CaptionTag.h"
#include "show/FeatureScreen.h"
#include "support/JpegFixtures.h"
#include "support/ScreenFixtures.h"

using platform::Graphics;
using platform::Picture;
using fixtures::solid;

namespace {

// Shadow pieces of the given thickness: grey mask pieces and green visible pieces.
ScreenDecorations shadows(int thickness, int grey = 100)
{
    ScreenDecorations d;
    d.RightShadow = solid(thickness, 10, qRgb(grey, grey, grey));
    d.LowerShadow = solid(10, thickness, qRgb(grey, grey, grey));
    d.CornerShadow = solid(thickness, thickness, qRgb(grey, grey, grey));
    d.TheShadowRight = solid(thickness, 10, qRgb(0, 255, 0));
    d.TheShadowLower = solid(10, thickness, qRgb(0, 255, 0));
    d.TheShadowCorner = solid(thickness, thickness, qRgb(0, 255, 0));
    return d;
}

struct Settings {
    int Shrink = 10, Header = 0;
    bool DropShadow = false, MaxLandscape = false, Landscapefill = false;
};

ShowSettings settingsOf(const Settings& v)
{
    ShowSettings s;
    s.Columns = 1;
    s.Shrink = v.Shrink;
    s.Header = v.Header;
    s.DropShadow = v.DropShadow;
    s.MaxLandscape = v.MaxLandscape;
    s.Landscapefill = v.Landscapefill;
    return s;
}

QRgb at(const Picture& p, int x, int y) { return p.image().pixel(x, y) & 0xffffffu; }

// A, w, h, BW, BH, x, y, boxX, boxY of a geometry, in that order.
using Placed = std::array<int, 9>;
Placed placed(const OnePhotoGeometry& g) { return {g.A, g.w, g.h, g.BW, g.BH, g.x, g.y, g.boxX, g.boxY}; }

}

TEST(OnePhotoGeometry, SizesAndPlacesByTheRules)
{
    struct Case {
        const char* name;
        int sw, sh;
        bool portrait;
        Settings set;
        int pw, ph, shadow;
        Placed placed;
    } cases[] = {
        // The worked example: 1920 x 1080, header 90, shrink 10, 20-px shadows, 3000 x 2000.
        {"worked, plain", 1920, 1080, false, {10, 90}, 3000, 2000, 20, 882, 774, 516, 882, 882, 54, 183, 519, 144},
        {"worked, shadows", 1920, 1080, false, {10, 90, true}, 3000, 2000, 20, 882, 774, 516, 882, 882, 54, 183, 519, 144},
        {"worked, turned photo", 1920, 1080, false, {10, 90, true}, 2000, 3000, 20, 882, 516, 774, 882, 882, 183, 54, 519, 144},
        {"header clamps the height to 150", 1920, 1080, false, {10, 1000}, 2000, 3000, 20, 150, 76, 115, 150, 150, 37, 17, 885, 965},
        {"shrink 0, shadows, landscape at the left", 1920, 1080, false, {0, 0, true}, 3000, 2000, 20, 1080, 1060, 706, 1080, 1080, 0, 187, 420, 0},
        {"shrink 0, shadows, portrait at the top", 1920, 1080, false, {0, 0, true}, 2000, 3000, 20, 1080, 706, 1060, 1080, 1080, 187, 0, 420, 0},
        {"shrink 0, plain, centred", 1920, 1080, false, {0, 0}, 3000, 2000, 20, 1080, 1060, 706, 1080, 1080, 10, 187, 420, 0},
        {"square photo sized as portrait", 1920, 1080, false, {10, 90}, 1000, 1000, 20, 882, 774, 774, 882, 882, 54, 54, 519, 144},
        {"no shadow pictures: nothing deducted", 1920, 1080, false, {10, 90}, 3000, 2000, 0, 882, 794, 529, 882, 882, 44, 176, 519, 144},
        {"landscape fill alone changes no size", 1920, 1080, false, {10, 90, false, false, true}, 3000, 2000, 20, 882, 774, 516, 882, 882, 54, 183, 519, 144},
        {"max landscape: box as wide as the photo", 1920, 1080, false, {10, 90, false, true}, 3000, 2000, 20, 882, 1161, 774, 1161, 882, 0, 54, 379, 144},
        {"max landscape with fill: height from the width", 1920, 1080, false, {0, 0, false, true, true}, 3000, 2000, 20, 1080, 2850, 1900, 2850, 1920, 0, 10, -465, -420},
        {"max landscape leaves portraits alone", 1920, 1080, false, {10, 90, false, true, true}, 2000, 3000, 20, 882, 516, 774, 882, 882, 183, 54, 519, 144},
        {"portrait monitor composes standing, the box as wide as it", 1920, 1080, true, {10, 90}, 3000, 2000, 20, 1638, 952, 634, 1080, 1638, 64, 502, 0, 186},
    };
    for (const auto& c : cases) {
        const ShowSettings s = settingsOf(c.set);
        const ScreenDecorations d = c.shadow ? shadows(c.shadow) : ScreenDecorations{};
        const OnePhotoGeometry g = onePhotoGeometry({s, d, c.sw, c.sh, c.portrait}, c.pw, c.ph);
        EXPECT_EQ(placed(g), c.placed) << c.name;
    }
}

// A standing screen is far narrower than the height the box is sized from: a landscape photo was
// drawn as wide as that height and lost its sides. Now no photo is drawn wider than the screen
// holds with its margin and shadow; the landscape fill still crops, as it means to.
TEST(OnePhotoGeometry, StandingScreenSizesTheBoxToItsWidth)
{
    struct Case {
        const char* name;
        Settings set;
        int pw, ph;
        Placed placed;
    } cases[] = {
        // 1080 x 1920, 20-px shadows: with shrink 10 the widest photo is 1080 - 108 - 20 = 952.
        {"landscape, plain", {10, 0}, 1920, 1497, 1728, 952, 742, 1080, 1728, 64, 493, 0, 96},
        {"landscape, shadows, no shrink: the shadow ends at the screen's edge", {0, 0, true}, 1920, 1497, 1920, 1060, 826, 1080, 1920, 0, 547, 0, 0},
        {"maximize height, bound by the width", {10, 0, false, true}, 1920, 1497, 1728, 952, 742, 952, 1728, 0, 493, 64, 96},
        {"portrait photo too wide at the full height", {0, 0}, 1497, 1920, 1920, 1060, 1359, 1080, 1920, 10, 280, 0, 0},
        {"portrait photo bound by the width, shadows at its right", {0, 0, true}, 1497, 1920, 1920, 1060, 1359, 1080, 1920, 0, 280, 0, 0},
        {"portrait photo that fits keeps its size and place", {10, 0}, 1000, 2000, 1728, 768, 1536, 1080, 1728, 156, 96, 0, 96},
        {"a header leaves the box narrower than the screen: unchanged", {10, 1000}, 1920, 1497, 728, 636, 495, 728, 728, 46, 116, 176, 1096},
        {"landscape fill keeps its crop", {0, 0, false, true, true}, 1920, 1497, 1920, 1359, 1060, 1359, 1080, 0, 10, -139, 420},
    };
    const ScreenDecorations d = shadows(20);
    for (const auto& c : cases) {
        const ShowSettings s = settingsOf(c.set);
        const OnePhotoGeometry g = onePhotoGeometry({s, d, 1080, 1920, false}, c.pw, c.ph);
        EXPECT_EQ(placed(g), c.placed) << c.name;
    }
}

TEST(OnePhotoGeometry, ShrinkZeroShadowsReachTheBoxEdge)
{
    const ShowSettings s = settingsOf({0, 50, true});
    const ScreenDecorations d = shadows(16);
    const OnePhotoGeometry land = onePhotoGeometry({s, d, 1280, 1024, false}, 1600, 900);
    EXPECT_EQ(land.x, 0);
    EXPECT_EQ(land.w + land.RS, land.BW);
    const OnePhotoGeometry up = onePhotoGeometry({s, d, 1280, 1024, false}, 900, 1600);
    EXPECT_EQ(up.y, 0);
    EXPECT_EQ(up.h + up.LS, up.BH);
}

TEST(OnePhotoGeometry, NoSideBelowOnePixelForAnyStoredShrink)
{
    for (int shrink : {100, 150, -300}) {
        const ShowSettings s = settingsOf({shrink, 0, true});
        const ScreenDecorations d = shadows(20);
        const OnePhotoGeometry g = onePhotoGeometry({s, d, 1920, 1080, false}, 3000, 2000);
        EXPECT_GE(g.w, 1) << shrink;
        EXPECT_GE(g.h, 1) << shrink;
        EXPECT_GE(g.BW, 1) << shrink;
    }
}

// A small screen checked pixel by pixel: 400 x 300, shrink 10, 4-px shadows, a red 40 x 30 photo
// on a blue background. A = 270, w = 239, h = 179, box 270 x 270 at (65, 15), photo at (15, 45) in
// the box, so at (80, 60) on the screen; right shadow (319, 60, 4, 179), lower (80, 239, 239, 4).
TEST(ComposeOnePhoto, ShadowsPhotoAndBackgroundLandWhereTheGeometrySays)
{
    ShowSettings s = settingsOf({10, 0, true});
    s.Background = solid(2, 2, qRgb(0, 0, 255));
    const ScreenDecorations d = shadows(4, 100);
    const Picture screen = composeOnePhoto(solid(40, 30, qRgb(255, 0, 0)), {}, "x.jpg", {s, d, 400, 300, false},
                                           CaptionRule::OnePhoto);
    ASSERT_EQ(screen.width(), 400);
    ASSERT_EQ(screen.height(), 300);
    EXPECT_FALSE(screen.hasMask());
    const QRgb blue = qRgb(0, 0, 255) & 0xffffff, red = qRgb(255, 0, 0) & 0xffffff;
    // Shadow: green over blue with opacity (255 - 100) / 255.
    const QRgb shade = qRgb(0, 155, 100) & 0xffffff;
    struct Probe { int x, y; QRgb c; } probes[] = {
        {0, 0, blue}, {79, 100, blue}, {80, 60, red}, {318, 238, red}, {80, 59, blue},
        {319, 60, shade}, {322, 238, shade}, {323, 100, blue}, {319, 59, blue},
        {80, 239, shade}, {318, 242, shade}, {80, 243, blue}, {79, 240, blue},
        {319, 239, shade}, {322, 242, shade}, {323, 243, blue},
    };
    for (const auto& p : probes) {
        const QRgb got = at(screen, p.x, p.y);
        EXPECT_NEAR(qRed(got), qRed(p.c), 1) << p.x << "," << p.y;
        EXPECT_NEAR(qGreen(got), qGreen(p.c), 1) << p.x << "," << p.y;
        EXPECT_NEAR(qBlue(got), qBlue(p.c), 1) << p.x << "," << p.y;
    }

    // Without shadows the strips show the background, and missing pieces just drop the shadow.
    s.DropShadow = false;
    const Picture plain = composeOnePhoto(solid(40, 30, qRgb(255, 0, 0)), {}, "x.jpg", {s, d, 400, 300, false},
                                          CaptionRule::OnePhoto);
    EXPECT_EQ(at(plain, 320, 100), blue);
    s.DropShadow = true;
    ScreenDecorations noColour = d;
    noColour.TheShadowRight = {};
    noColour.TheShadowLower = {};
    noColour.TheShadowCorner = {};
    EXPECT_FALSE(composeOnePhoto(solid(40, 30, qRgb(255, 0, 0)), {}, "x.jpg", {s, noColour, 400, 300, false},
                                 CaptionRule::OnePhoto).isNull());
    const ScreenDecorations none;
    const Picture bare = composeOnePhoto(solid(40, 30, qRgb(255, 0, 0)), {}, "x.jpg", {s, none, 400, 300, false},
                                         CaptionRule::OnePhoto);
    EXPECT_EQ(at(bare, 200, 150), red);

    // A background of four quadrants is stretched whole over the screen, not tiled or left at its
    // own 40 x 30: each corner of the screen shows its own quadrant.
    s.Background = Picture(fixtures::quadrants(40, 30, Qt::red, Qt::green, Qt::blue, Qt::white));
    const Picture stretched = composeOnePhoto(solid(40, 30, qRgb(0, 0, 0)), {}, "x.jpg", {s, none, 400, 300, false},
                                              CaptionRule::OnePhoto);
    const struct { int x, y; QColor c; } corners[] = {
        {30, 5, Qt::red}, {370, 5, Qt::green}, {30, 280, Qt::blue}, {370, 280, Qt::white}};
    for (const auto& c : corners)
        EXPECT_TRUE(fixtures::near(QColor(at(stretched, c.x, c.y)), c.c)) << c.x << "," << c.y;
}

TEST(ComposeOnePhoto, NoBackgroundIsBlackAndThePhotoKeepsItsFullSizeGeometry)
{
    ShowSettings s = settingsOf({10, 0});
    const ScreenDecorations d = shadows(4);
    // The same photo decoded at a quarter of its 160 x 120: geometry from the full size.
    const Picture screen = composeOnePhoto(solid(40, 30, qRgb(255, 0, 0)), QSize(160, 120), "x.jpg",
                                           {s, d, 400, 300, false}, CaptionRule::OnePhoto);
    EXPECT_EQ(at(screen, 0, 0), 0u);
    EXPECT_EQ(at(screen, 80, 60), qRgb(255, 0, 0) & 0xffffff);
    EXPECT_EQ(at(screen, 79, 60), 0u);
    EXPECT_TRUE(composeOnePhoto(Picture(), {}, "x.jpg", {s, d, 400, 300, false}, CaptionRule::OnePhoto).isNull());
    EXPECT_TRUE(composeOnePhoto(solid(4, 3, Qt::black), {}, "x.jpg", {s, d, 0, 300, false}, CaptionRule::OnePhoto).isNull());
}

TEST(ComposeOnePhoto, PortraitMonitorSwapsThenTurnsClockwise)
{
    // Composed standing, 200 wide and 300 high, on a background whose top half is yellow.
    ShowSettings s = settingsOf({10, 100});
    s.Background = solid(200, 300, Qt::black);
    Graphics bg(s.Background);
    bg.ForeColor = {255, 255, 0};
    bg.FillRect(0, 0, 200, 150);
    const ScreenDecorations d = shadows(4);
    const Picture screen = composeOnePhoto(solid(30, 40, qRgb(255, 0, 0)), {}, "x.jpg", {s, d, 300, 200, true},
                                           CaptionRule::OnePhoto);
    ASSERT_EQ(screen.width(), 300);
    ASSERT_EQ(screen.height(), 200);
    const QRgb yellow = qRgb(255, 255, 0) & 0xffffff, red = qRgb(255, 0, 0) & 0xffffff;
    // Standing (sx, sy) lands at (299 - sy, sx): the standing top ends up on the right.
    EXPECT_EQ(at(screen, 299, 0), yellow);
    EXPECT_EQ(at(screen, 299, 199), yellow);
    EXPECT_EQ(at(screen, 0, 0), 0u);
    // A = (300 - 100) - 30 = 170; h = 149, w = 111; box at (15, 115), photo at (29, 10) in it:
    // standing columns 44..154, rows 125..273, the header's half pushing it down.
    EXPECT_EQ(at(screen, 299 - 125, 44), red);
    EXPECT_EQ(at(screen, 299 - 273, 154), red);
    EXPECT_EQ(at(screen, 299 - 124, 44), yellow);
    EXPECT_EQ(at(screen, 299 - 125, 43), yellow);
    EXPECT_EQ(at(screen, 299 - 274, 154), 0u);
}

namespace {

// The caption's tag lands where the rules put it: its opaque pixels are the only white ones.
QRect whiteArea(const Picture& p)
{
    QRect r;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (at(p, x, y) == 0xffffffu) r |= QRect(x, y, 1, 1);
    return r;
}

}

TEST(ComposeOnePhoto, CaptionWidthsAndPlaces)
{
    // 1000 x 800 screen, shrink 10, no header, 10-px shadows, a dark 300 x 200 photo:
    // A = 720, landscape w = 720 - 72 - 10 = 638, h = 425; box 720 x 720 at (140, 40);
    // photo at (41, 147) in the box: screen columns 181..818, bottom row 611.
    // The caption is white on an opaque white backing, so the tag's visible part is pure white.
    struct Case {
        const char* name;
        CaptionRule rule;
        bool shadow, fill;
        int captionWidth;     // the width the tag is fitted to (the long name fills it)
        int left, width;      // the white area seen on the screen
        bool atScreenBottom;
    } cases[] = {
        {"one photo, plain: the photo's width", CaptionRule::OnePhoto, false, false, 638, 181, 638, false},
        {"one photo, shadow: the photo's width", CaptionRule::OnePhoto, true, false, 638, 181, 638, false},
        {"one photo, fill: the screen's width at the bottom", CaptionRule::OnePhoto, false, true, 1000, 0, 1000, true},
        {"one photo, shadow and fill: the photo's width, at the bottom only", CaptionRule::OnePhoto, true, true, 638, 181, 638, true},
        {"feature, shadow: the box's width, seen over the photo", CaptionRule::Feature, true, false, 720, 181, 638, false},
        {"feature, plain: a third of the box", CaptionRule::Feature, false, false, 240, 380, 240, false},
        {"feature, fill: the box's width at the bottom", CaptionRule::Feature, false, true, 720, 140, 720, true},
    };
    const std::string name(300, 'W');
    ScreenDecorations d = shadows(10);
    d.TextBacking = solid(8, 8, qRgb(255, 255, 255));
    for (const auto& c : cases) {
        ShowSettings s = settingsOf({10, 0, c.shadow, false, c.fill});
        s.FileName = true;
        s.TextFont = "DejaVu Sans";
        s.TextSize = 20;
        s.TextbackingVal = true;
        const Picture screen =
            composeOnePhoto(solid(300, 200, qRgb(40, 40, 40)), {}, name, {s, d, 1000, 800, false}, c.rule);
        const int tagHeight = DrawText(name, c.captionWidth, s, d.TextBacking).height();
        const QRect white = whiteArea(screen);
        ASSERT_FALSE(white.isEmpty()) << c.name;
        EXPECT_EQ(white.left(), c.left) << c.name;
        EXPECT_EQ(white.width(), c.width) << c.name;
        EXPECT_EQ(white.bottom(), c.atScreenBottom ? 799 : 611) << c.name;
        EXPECT_EQ(white.height(), tagHeight) << c.name;
    }
}

// The one-photo and feature screens on a standing screen, composed standing or for a monitor with
// "Portrait Display" on: a landscape photo shows whole, its caption on its bottom edge, in every
// look but the landscape fill, which fills the screen's width and crops.
TEST(ComposeOnePhoto, StandingScreenShowsALandscapePhotoWholeWithItsCaption)
{
    struct Look {
        const char* name;
        CaptionRule rule;
        Settings set;
        bool whole;
    } looks[] = {
        {"one photo, plain", CaptionRule::OnePhoto, {10, 0}, true},
        {"one photo, shadows, no shrink", CaptionRule::OnePhoto, {0, 0, true}, true},
        {"one photo, maximize height", CaptionRule::OnePhoto, {10, 0, false, true}, true},
        {"one photo, header space", CaptionRule::OnePhoto, {10, 150}, true},
        {"feature, plain", CaptionRule::Feature, {10, 0}, true},
        {"feature, shadows", CaptionRule::Feature, {10, 0, true}, true},
        {"one photo, landscape fill", CaptionRule::OnePhoto, {0, 0, false, true, true}, false},
        {"feature, landscape fill", CaptionRule::Feature, {0, 0, false, true, true}, false},
    };
    struct Monitor {
        const char* name;
        int width, height;
        bool portrait;
    } monitors[] = {{"a standing 1080 x 1920 screen", 1080, 1920, false}, {"1920 x 1080 with Portrait Display", 1920, 1080, true}};
    const Picture photo(fixtures::framedPhoto(1920, 1497));
    ScreenDecorations d = shadows(20);
    d.TextBacking = solid(8, 8, qRgb(255, 255, 255));
    for (const Monitor& m : monitors)
        for (const Look& look : looks) {
            SCOPED_TRACE(std::string(look.name) + " on " + m.name);
            ShowSettings s = settingsOf(look.set);
            s.FileName = true;
            s.TextFont = "DejaVu Sans";
            s.TextSize = 24;
            s.TextbackingVal = true;
            const Picture composed = composeOnePhoto(photo, {}, "IMG_1.jpg", {s, d, m.width, m.height, m.portrait}, look.rule);
            ASSERT_EQ(composed.width(), m.width);
            const Picture standing = m.portrait ? platform::turnCounterClockwise(composed) : composed;
            ASSERT_EQ(standing.width(), 1080);
            const fixtures::FramedPhotoSeen seen = fixtures::framedPhotoOn(standing.image());
            const QRect caption = whiteArea(standing);
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_EQ(seen.whole, look.whole) << "the photo lies at " << seen.area.x() << "," << seen.area.y() << " "
                                              << seen.area.width() << " x " << seen.area.height();
            if (look.whole) {
                EXPECT_EQ(caption.bottom(), seen.area.bottom()) << "the caption sits on the photo's bottom edge";
                EXPECT_GE(caption.left(), seen.area.left());
                EXPECT_LE(caption.right(), seen.area.right());
            } else {
                EXPECT_EQ(seen.area.left(), 0);
                EXPECT_EQ(seen.area.right(), 1079);
                EXPECT_EQ(caption.bottom(), 1919) << "the caption at the screen's bottom";
            }
        }
}

TEST(ComposeOnePhoto, ScreenshotWithShadowAndCaption)
{
    // A photo-like gradient on a textured background, 1920 x 1080, header 90, shrink 10.
    QImage photo(1500, 1000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(60 + x * 150 / 1500, 90 + y * 120 / 1000, 200 - x * 100 / 1500));
    QImage background(64, 36, QImage::Format_RGB32);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) background.setPixel(x, y, qRgb(30 + y, 30 + x / 2, 50));
    const ScreenDecorations d = fixtures::softShadows(20);

    ShowSettings s = settingsOf({10, 90, true});
    s.Background = Picture(background);
    s.FileName = true;
    s.Suffix = true;
    s.TextFont = "DejaVu Sans";
    s.TextSize = 32;
    s.TextbackingVal = true;
    const Picture screen =
        composeOnePhoto(Picture(photo), {}, "IMG_2041.jpg", {s, d, 1920, 1080, false}, CaptionRule::OnePhoto);
    ASSERT_EQ(screen.width(), 1920);
    const std::string path = std::string(PEL_TEST_ARTIFACTS) + "/one-photo-screen.png";
    QDir().mkpath(PEL_TEST_ARTIFACTS);
    ASSERT_TRUE(platform::writePng(screen, path)) << path;
    // The photo at (519 + 54, 144 + 183), the shadow's darkest column just right of it.
    EXPECT_EQ(at(screen, 573, 327), qRgb(60, 90, 200) & 0xffffff);
    EXPECT_LT(qGreen(at(screen, 573 + 774, 500)), 20);
}

namespace {

// A uniform JPEG written into the temporary folder; its path.
std::string writeJpeg(const QString& dir, const QString& name, int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(platform::encodeJpegFile(image, path, 95));
    return path.toStdString();
}

// Through JPEG loss.
bool near(QRgb a, QRgb b, int tolerance = 6) { return fixtures::near(a, b, tolerance); }

}

TEST(PhotoFiles, ADecodedPhotoIsPlacedByItsFullSize)
{
    QTemporaryDir dir;
    // The worked example: a 3000 x 2000 photo, decoded smaller, still drawn 774 x 516 at (573, 327).
    const std::string path = writeJpeg(dir.path(), "IMG_1.jpg", 3000, 2000, qRgb(200, 30, 30));
    ShowSettings s = settingsOf({10, 90});
    const ScreenDecorations d = shadows(20);
    for (auto compose : {OneUpGrid, FeatureScreen}) {
        const Picture screen = compose(path, {s, d, 1920, 1080, false});
        ASSERT_EQ(screen.width(), 1920);
        EXPECT_TRUE(near(screen.image().pixel(573, 327), qRgb(200, 30, 30)));
        EXPECT_TRUE(near(screen.image().pixel(573 + 773, 327 + 515), qRgb(200, 30, 30)));
        EXPECT_EQ(at(screen, 572, 327), 0u);
        EXPECT_EQ(at(screen, 573, 327 + 516), 0u);
    }
}

TEST(PhotoFiles, APhotoThatIsMissingOrDoesNotDecodeIsSkipped)
{
    QTemporaryDir dir;
    const std::string good = writeJpeg(dir.path(), "good.jpg", 64, 48, qRgb(0, 0, 200));
    QFile file(QString::fromStdString(good));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    auto write = [&](const char* name, const QByteArray& content) {
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return (dir.path() + "/" + name).toStdString();
    };
    struct Case { const char* name; std::string path; } cases[] = {
        {"missing", (dir.path() + "/gone.jpg").toStdString()},
        {"empty", write("empty.jpg", {})},
        {"still being copied", write("half.jpg", bytes.left(bytes.size() / 2))},
        {"not a JPEG", write("text.jpg", "just some text, not a photo")},
        {"a folder", [&] { QDir(dir.path()).mkdir("folder.jpg"); return (dir.path() + "/folder.jpg").toStdString(); }()},
    };
    ShowSettings s = settingsOf({10, 0});
    s.FileName = true;
    const ScreenDecorations d = shadows(4);
    for (const auto& c : cases) {
        EXPECT_TRUE(OneUpGrid(c.path, {s, d, 640, 480, false}).isNull()) << c.name;
        EXPECT_TRUE(FeatureScreen(c.path, {s, d, 640, 480, false}).isNull()) << c.name;
    }
    EXPECT_FALSE(OneUpGrid(good, {s, d, 640, 480, false}).isNull());
}
