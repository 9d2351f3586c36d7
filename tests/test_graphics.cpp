/*
 * These tests draw into small Pictures through Graphics and read the pixels back. A Picture has a
 * colour plane and a mask plane, where 0 is opaque and 255 transparent; Graphics(p) draws on the
 * first and Graphics::Mask(p) on the second. Expected results are mostly pixel counts worked out
 * from the geometry, taken over the whole picture so that stray pixels also fail. Several tests
 * rely on a new Picture being black.
 */
#include "platform/Graphics.h"

#include <gtest/gtest.h>

using platform::CMY;
using platform::Colour;
using platform::Graphics;
using platform::Picture;

namespace {

// The alpha byte is dropped, so comparisons depend on red, green and blue alone.
Colour at(const Picture& p, int x, int y)
{
    const QRgb c = p.image().pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c)};
}

// Reads the raw byte with no bounds check, so x and y must lie inside the mask.
int maskAt(const Picture& p, int x, int y) { return p.mask().constScanLine(y)[x]; }

// Sets the colour plane only; the mask stays as the constructor left it.
Picture filled(int w, int h, Colour c)
{
    Picture p(w, h);
    p.image().fill(qRgb(c.r, c.g, c.b));
    return p;
}

const Colour kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Counts the pixels of the picture that have the given colour inside [x0,x1) x [y0,y1).
int countColour(const Picture& p, Colour c, int x0, int y0, int x1, int y1)
{
    // The upper bounds are exclusive: (2, 3, 6, 5) covers columns 2..5 and rows 3..4, which is 8
    // pixels.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += at(p, x, y) == c;
    return n;
}

}

TEST(Colours, CmyPercentagesGiveOpaqueRgb)
{
    // Each channel is 255 * (1 - ink), rounded to nearest with halves up: 0.5 gives 127.5 and so
    // 128, 0.3 gives 178.5 and so 179. Ink outside 0..1 is clamped, so 1.5 acts as 1 and -0.2 as
    // 0.
    struct Case { double c, m, y; Colour out; } cases[] = {
        {0, 0, 0, kWhite}, {1, 1, 1, kBlack}, {1, 0, 0, {0, 255, 255}}, {0, 1, 0, {255, 0, 255}},
        {0, 0, 1, {255, 255, 0}}, {0.5, 0.5, 0.5, {128, 128, 128}}, {0.1, 0.2, 0.3, {230, 204, 179}},
        {1.5, -0.2, 0, {0, 255, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(CMY(c.c, c.m, c.y), c.out) << c.c << " " << c.m << " " << c.y;
    EXPECT_EQ(platform::RGB(300, -4, 17), (Colour{255, 0, 17}));
}

TEST(Graphics, FillRectCoversExactlyItsRectangleClipped)
{
    Picture p(10, 8);
    Graphics g(p);
    g.ForeColor = kRed;
    g.FillRect(2, 3, 4, 2);
    EXPECT_EQ(countColour(p, kRed, 0, 0, 10, 8), 8);
    // The same count inside the rectangle as in the whole picture shows that nothing was painted
    // outside it.
    EXPECT_EQ(countColour(p, kRed, 2, 3, 6, 5), 8);
    g.ForeColor = kBlue;
    g.FillRect(-5, -5, 6, 6);   // only (0,0) is inside
    EXPECT_EQ(countColour(p, kBlue, 0, 0, 10, 8), 1);
    EXPECT_EQ(at(p, 0, 0), kBlue);
    g.FillRect(3, 3, 0, 5);     // empty: nothing
    EXPECT_EQ(countColour(p, kBlue, 0, 0, 10, 8), 1);
    // Drawing in colour must not give the picture a mask as a side effect.
    EXPECT_FALSE(p.hasMask());
}

TEST(Graphics, DrawRectIsAOnePixelOutlineOfExactlyItsSize)
{
    Picture p(6, 5);
    Graphics g(p);
    g.ForeColor = kWhite;
    g.DrawRect(1, 1, 4, 3);     // columns 1..4, rows 1..3
    // A 4 by 3 rectangle has 12 pixels, and its inside is 2 by 1, which leaves 10 for the outline.
    EXPECT_EQ(countColour(p, kWhite, 0, 0, 6, 5), 10);
    EXPECT_EQ(at(p, 4, 3), kWhite);
    EXPECT_EQ(at(p, 5, 4), kBlack);
    EXPECT_EQ(at(p, 2, 2), kBlack);

    // Round a whole page, one above and left: only the last row falls inside the picture.
    Picture page(6, 5);
    Graphics pg(page);
    pg.ForeColor = kWhite;
    // The outline spans columns -1..6 and rows -1..4. Its top, left and right sides fall outside
    // the 6 by 5 page, so only row 4 shows, with 6 pixels.
    pg.DrawRect(-1, -1, 6 + 2, 5 + 1);
    EXPECT_EQ(countColour(page, kWhite, 0, 0, 6, 5), 6);
    EXPECT_EQ(countColour(page, kWhite, 0, 4, 6, 5), 6);
}

TEST(Graphics, FloodFillFillsTheConnectedRegionOnly)
{
    Picture p(12, 10);
    Graphics g(p);
    g.ForeColor = kWhite;
    g.DrawRect(2, 2, 6, 5);     // a closed ring around (3..6, 3..5)
    g.FloodFill(0, 0, kRed);
    // Starting in the corner, the fill reaches all 120 pixels except the 30 of the ring and its
    // inside.
    EXPECT_EQ(countColour(p, kRed, 0, 0, 12, 10), 12 * 10 - 6 * 5);
    EXPECT_EQ(at(p, 4, 4), kBlack);
    g.FloodFill(4, 4, kBlue);
    // The inside of the ring is columns 3..6 by rows 3..5, so 12 pixels.
    EXPECT_EQ(countColour(p, kBlue, 0, 0, 12, 10), 4 * 3);

    Picture fresh(300, 200);    // the usual case: a new uniform picture
    Graphics(fresh).FloodFill(0, 0, kWhite);
    EXPECT_EQ(countColour(fresh, kWhite, 0, 0, 300, 200), 300 * 200);

    Picture masked(4, 3);
    // In a mask context white is written as 255, so this fill makes the whole picture transparent.
    Graphics::Mask(masked).FloodFill(0, 0, kWhite);
    EXPECT_EQ(maskAt(masked, 3, 2), 255);
    EXPECT_EQ(at(masked, 3, 2), kBlack) << "a mask fill leaves the colour alone";
}

TEST(Graphics, DrawingGoesThroughTheSourceMaskAndLeavesTheTargetMask)
{
    Picture source = filled(3, 1, kRed);
    QImage m(3, 1, QImage::Format_Grayscale8);
    m.scanLine(0)[0] = 0;       // opaque
    m.scanLine(0)[1] = 255;     // transparent
    m.scanLine(0)[2] = 128;     // half
    source.setMask(m);

    Picture target = filled(5, 2, kBlue);
    // A value that differs from every mask value in the source, so a draw that touched the
    // target's mask would show.
    target.mask().fill(200);
    Graphics(target).DrawPicture(source, 1, 1);

    EXPECT_EQ(at(target, 1, 1), kRed);
    EXPECT_EQ(at(target, 2, 1), kBlue);
    // Mask 128 leaves an opacity of 127 out of 255: red is about 127 and the blue underneath keeps
    // about 128. The tolerance of 2 allows for rounding.
    const Colour half = at(target, 3, 1);
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_EQ(half.g, 0);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(at(target, 1, 0), kBlue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(maskAt(target, x, y), 200) << x << "," << y;
}

TEST(Graphics, StretchedDrawCoversExactlyTheDestinationFromTheSourceRectangle)
{
    // Quadrants: red top left, blue top right, white bottom left, black bottom right; 4x4.
    Picture source(4, 4);
    // The bottom right quadrant is never painted; it is black because a new picture is.
    Graphics sg(source);
    sg.ForeColor = kRed;   sg.FillRect(0, 0, 2, 2);
    sg.ForeColor = kBlue;  sg.FillRect(2, 0, 2, 2);
    sg.ForeColor = kWhite; sg.FillRect(0, 2, 2, 2);

    const Colour grey{90, 90, 90};
    Picture target = filled(30, 30, grey);
    // The first four numbers are the destination's position and size, the last four the source
    // rectangle. The 4 by 4 source covers columns 5..24 and rows 6..21.
    Graphics(target).DrawPicture(source, 5, 6, 20, 16, 0, 0, 4, 4);
    // Grey does not occur in the source, so a grey pixel left in this area would be a gap.
    EXPECT_EQ(countColour(target, grey, 5, 6, 25, 22), 0) << "the destination is fully covered";
    EXPECT_EQ(countColour(target, grey, 0, 0, 30, 30), 30 * 30 - 20 * 16);
    EXPECT_EQ(at(target, 5, 6), kRed);
    EXPECT_EQ(at(target, 24, 6), kBlue);
    EXPECT_EQ(at(target, 5, 21), kWhite);
    EXPECT_EQ(at(target, 24, 21), kBlack);

    // A source rectangle picks one quadrant, stretched over the whole destination.
    Picture one = filled(8, 8, grey);
    // All 64 pixels must be pure blue, so the stretching may not mix in colours from just outside
    // the source rectangle.
    Graphics(one).DrawPicture(source, 0, 0, 8, 8, 2, 0, 2, 2);
    EXPECT_EQ(countColour(one, kBlue, 0, 0, 8, 8), 64);

    // Destination partly outside the target: clipped, no crash.
    Picture small = filled(4, 4, grey);
    // The scale is 3 and the destination covers -10..1 both ways. Target pixel 1 is 11 pixels in,
    // which falls in source pixel 3, the black corner.
    Graphics(small).DrawPicture(source, -10, -10, 12, 12, 0, 0, 4, 4);
    EXPECT_EQ(at(small, 1, 1), kBlack);
    EXPECT_EQ(at(small, 2, 2), grey);

    // An enlargement far past the target's edges: only the part that shows is drawn.
    Picture window = filled(20, 20, grey);
    // Each source pixel becomes 100 wide. The window shows 100..119 of the enlargement, which lies
    // wholly in source pixel 1 both ways, and that is red.
    Graphics(window).DrawPicture(source, -100, -100, 400, 400, 0, 0, 4, 4);
    EXPECT_EQ(countColour(window, kRed, 0, 0, 20, 20), 400);
}

TEST(Graphics, MaskContextDrawsGreyLevelsAndLeavesTheColour)
{
    Picture shade = filled(2, 2, Colour{64, 64, 64});
    Picture target = filled(10, 4, kRed);
    Graphics mg = Graphics::Mask(target);
    mg.FloodFill(0, 0, kWhite);
    mg.ForeColor = kBlack;
    mg.FillRect(0, 0, 2, 4);
    // The grey level 64 is written as the mask value itself. It lands in columns 2..7, between the
    // 0 of columns 0..1 and the 255 left in columns 8..9.
    mg.DrawPicture(shade, 2, 0, 6, 4, 0, 0, 2, 2);
    EXPECT_EQ(maskAt(target, 1, 3), 0);
    EXPECT_EQ(maskAt(target, 2, 0), 64);
    EXPECT_EQ(maskAt(target, 7, 3), 64);
    EXPECT_EQ(maskAt(target, 8, 0), 255);
    EXPECT_EQ(countColour(target, kRed, 0, 0, 10, 4), 40);

    // One picture's mask drawn into another's.
    Picture other(10, 4);
    // maskPicture supplies the mask as a source picture, so its values arrive unchanged at the
    // same positions.
    Graphics::Mask(other).DrawPicture(target.maskPicture(), 0, 0);
    EXPECT_EQ(maskAt(other, 5, 1), 64);
    EXPECT_EQ(maskAt(other, 9, 1), 255);
}

TEST(Graphics, DrawingIntoACopyLeavesTheOriginal)
{
    Picture original(4, 4);
    original.mask().fill(255);
    // Colour and mask must both separate from the original before the copy is written, whatever
    // storage they share until then.
    Picture copy = original;
    Graphics g(copy);
    g.ForeColor = kWhite;
    g.FillRect(0, 0, 4, 4);
    // No ForeColor is set on this context; the 0 expected in the copy's mask relies on black being
    // the default.
    Graphics::Mask(copy).FillRect(0, 0, 4, 4);
    EXPECT_EQ(at(original, 2, 2), kBlack);
    EXPECT_EQ(maskAt(original, 2, 2), 255);
    EXPECT_EQ(maskAt(copy, 2, 2), 0);
}

TEST(Graphics, TextSizeIsInPixelsAndMissingFontsFallBack)
{
    Picture p(10, 10);
    Graphics g(p);
    g.TextFont = "DejaVu Sans";
    g.TextSize = 24;
    const int ascent = g.TextAscent(), height = g.TextHeight();
    // Points at 72 dpi: a 24-point line is about 28 pixels high, not the 37 of 96 dpi.
    EXPECT_GE(height, 24);
    EXPECT_LE(height, 30);
    EXPECT_LT(ascent, height);
    g.TextSize = 48;
    // Twice the size must give twice the height; the 2 pixels allow for rounding of the font
    // metrics.
    EXPECT_NEAR(g.TextHeight(), 2 * height, 2);

    Graphics missing(p);
    missing.TextFont = "No Such Face At All";
    missing.TextSize = 24;
    // The fallback must match the height of DejaVu Sans at the same size, and the width check
    // below shows that it measures real text.
    EXPECT_EQ(missing.TextHeight(), height);
    EXPECT_GT(missing.StringWidth("IMG_0001"), 50);

    // Size 48 is still set from above. The two widths that follow must differ in weight alone.
    g.TextSize = 24;
    EXPECT_EQ(g.StringWidth(""), 0);
    const double plain = g.StringWidth("IMG_0001");
    g.Bold = true;
    // Bold is changed after text has been measured, so the new setting must take effect at the
    // next call.
    EXPECT_GT(g.StringWidth("IMG_0001"), plain);
}

TEST(Graphics, DrawStringPutsTheTextOnTheBaselineInTheForeColour)
{
    Picture p(200, 60);
    Graphics g(p);
    g.TextFont = "DejaVu Sans";
    g.TextSize = 30;
    g.ForeColor = kWhite;
    // The y passed is the baseline, not the top of the text. H has no descender, so its lowest
    // inked row is 39, just above y = 40.
    g.DrawString("HH", 10, 40);
    const int ascent = g.TextAscent();
    // The minimums start at the picture's size and the maximum at -1, so the first inked pixel
    // replaces them all.
    int inked = 0, minY = 60, maxY = -1, minX = 200;
    // Only pixels more than half white count as ink, which leaves out the faint edges of smoothed
    // letters.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (at(p, x, y).r > 128) {
                ++inked;
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                minX = std::min(minX, x);
            }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(maxY, 39) << "capitals sit on the baseline";
    // The letters may not rise higher above the baseline than the font's ascent.
    EXPECT_GT(minY, 40 - ascent - 1);
    // The ink begins at x or slightly to its right, since a letter may have a small blank margin
    // before it.
    EXPECT_GE(minX, 10);
    EXPECT_LT(minX, 16);

    // The same text drawn black into a white mask makes the letters opaque there only.
    Picture tag(200, 60);
    Graphics m = Graphics::Mask(tag);
    m.FloodFill(0, 0, kWhite);
    m.TextFont = "DejaVu Sans";
    m.TextSize = 30;
    m.DrawString("HH", 10, 40);
    EXPECT_EQ(maskAt(tag, 0, 0), 255);
    int opaque = 0;
    // Below 128 is more than half opaque, the counterpart of the brightness test above, so the two
    // counts can be compared.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) opaque += maskAt(tag, x, y) < 128;
    // A tenth is allowed because pixels close to the half-way value may fall on either side.
    EXPECT_NEAR(opaque, inked, inked / 10);
}

TEST(Graphics, FloodFillStopsAtASinglePixelAnywhereInAnOtherwiseUniformPlane)
{
    // One odd pixel, or a wall across the plane, where a check of the whole plane could miss it.
    struct Case { const char* what; std::vector<QPoint> odd; int filled; } cases[] = {
        {"last pixel", {{39, 29}}, 40 * 30 - 1},
        {"first pixel of the last row", {{0, 29}}, 40 * 30 - 1},
        {"wall across row 20", {}, 40 * 20},
    };
    for (Case& c : cases) {
        // An empty list stands for the wall, filled in here with all 40 pixels of row 20. The fill
        // then reaches rows 0..19 only, 800 pixels, and rows 21..29 stay cut off.
        if (c.odd.empty())
            for (int x = 0; x < 40; ++x) c.odd.push_back({x, 20});
        // Colour and mask get the same odd pixels in separate pictures, so each plane's fill is
        // checked by itself.
        Picture colour(40, 30);
        Picture masked(40, 30);
        for (const QPoint& p : c.odd) {
            colour.image().setPixel(p, qRgb(255, 255, 255));
            masked.mask().scanLine(p.y())[p.x()] = 7;
        }
        Graphics(colour).FloodFill(0, 0, kRed);
        EXPECT_EQ(countColour(colour, kRed, 0, 0, 40, 30), c.filled) << c.what;
        // The odd pixel must keep its own value; the count alone would not show that it had been
        // overwritten with something else.
        EXPECT_EQ(at(colour, c.odd.back().x(), c.odd.back().y()), kWhite) << c.what;

        Graphics::Mask(masked).FloodFill(0, 0, kWhite);
        int transparent = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) transparent += maskAt(masked, x, y) == 255;
        EXPECT_EQ(transparent, c.filled) << c.what << " (mask)";
        EXPECT_EQ(maskAt(masked, c.odd.back().x(), c.odd.back().y()), 7) << c.what << " (mask)";
    }

    // Filling a copy leaves the original, uniform or not.
    const Picture original(5, 4);
    Picture copy = original;
    Graphics(copy).FloodFill(2, 2, kRed);
    EXPECT_EQ(at(copy, 4, 3), kRed);
    EXPECT_EQ(at(original, 4, 3), kBlack);
}

TEST(Graphics, APictureDrawnIntoItselfReadsItsOwnPixelsFromBeforeTheDraw)
{
    Picture p(4, 1);
    for (int x = 0; x < 4; ++x) p.image().setPixel(x, 0, qRgb(x * 60, 0, 0));
    // The row 0, 60, 120, 180 moves right by one: pixel 0 stays and 180 falls off the end. Copying
    // left to right in place would read pixels already overwritten and spread the 0 along the row.
    Graphics(p).DrawPicture(p, 1, 0);
    const int expected[] = {0, 0, 60, 120};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(p, x, 0).r, expected[x]) << x;
}

TEST(Picture, MaskedColourAsArgbIsPremultipliedExactlyAsQtDoes)
{
    // Every channel value under every mask value, in rows long enough for the blocks done together.
    Picture p(256, 256);
    // The column gives the channel value and the row the mask value, so red and green meet all 256
    // by 256 pairs. Blue does too, because 7 is odd and x * 7 therefore takes each value once per
    // row.
    for (int y = 0; y < 256; ++y) {
        auto* c = reinterpret_cast<QRgb*>(p.image().scanLine(y));
        uchar* m = p.mask().scanLine(y);
        for (int x = 0; x < 256; ++x) {
            c[x] = qRgba(x, 255 - x, (x * 7 + y) & 0xFF, 0x5A);   // junk where the alpha would be
            m[x] = uchar(y);
        }
    }
    const QImage argb = p.toArgb();
    ASSERT_EQ(argb.format(), QImage::Format_ARGB32_Premultiplied);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb c = p.image().pixel(x, y);
            // Opacity is 255 minus the mask: row 0 keeps the colour as it is, and row 255 must
            // come out as 0 in every channel. The junk byte is left out by rebuilding the pixel
            // from its three colours.
            const QRgb expected = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), 255 - y));
            // wrong goes up on each mismatch, but only the first three are printed, so a broken
            // conversion does not flood the output.
            if (argb.pixel(x, y) != expected && ++wrong <= 3)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << argb.pixel(x, y) << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);
}
