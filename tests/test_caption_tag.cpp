/*
 * Checks how a file name becomes a caption picture, from the arithmetic up to the drawn pixels.
 * The layout tests pass plain numbers to captionLayout and need no font. The DrawText tests
 * measure DejaVu Sans through Qt, work out the expected size from the same padding rule, and then
 * read the mask of the finished tag to see where the letters fell. In a mask 0 is opaque and 255
 * is transparent, and the helpers and expectations rest on that.
 */
#include "show/CaptionTag.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/Graphics.h"

using platform::Picture;

namespace {

// The font is the one that measure() uses, so sizes worked out from its measures can be compared
// with what DrawText returns. Tests change single fields of the returned copy.
ShowSettings dejaVu(int size = 24)
{
    ShowSettings s;
    s.TextFont = "DejaVu Sans";
    s.TextSize = size;
    s.TextAlign = "Center";
    return s;
}

// The measures of DejaVu Sans at a pixel size, taken from Qt directly.
struct Measures { int ascent, height, width; };
Measures measure(const std::string& text, int size)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(size);
    // The width is the fractional advance cut down to a whole number, while ascent and height are
    // whole already. Expected tag sizes are exact, so rounding the width here could put them one
    // pixel off.
    return {QFontMetrics(f).ascent(), QFontMetrics(f).height(),
            int(QFontMetricsF(f).horizontalAdvance(QString::fromStdString(text)))};
}

int maskAt(const Picture& p, int x, int y) { return p.mask().constScanLine(y)[x]; }

// The columns in which the tag's mask has at least one opaque pixel: [first, last].
std::pair<int, int> opaqueColumns(const Picture& tag)
{
    // These starting values survive when no pixel is opaque, so an empty tag gives {width, -1},
    // with last below first.
    int first = tag.width(), last = -1;
    for (int y = 0; y < tag.height(); ++y)
        for (int x = 0; x < tag.width(); ++x)
            if (maskAt(tag, x, y) < 128) {
                // A value below 128 counts the soft edge of a letter as opaque once it is about
                // half covered.
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

}

// The text picture adds an eighth to the text width and a half to the line height: 160 + 20 = 180
// and 24 + 12 = 36. Half of each addition lies before the text, which puts the baseline at x = 10
// and y = 19 + 6 = 25. In a width of 300, centred text starts at (300 - 180) / 2 = 60 and
// right-aligned text at 300 - 180 = 120. Upper and lower case make no difference to the alignment,
// and an empty or unknown one centres.
TEST(CaptionLayout, WorkedSizesAndPlaces)
{
    // Ascent 19, line height 24, text width 160: the text picture is 180 x 36, baseline at (10, 25).
    struct Case { int width; const char* align; int tagW, tagH, x; bool shrunk; } cases[] = {
        {300, "Center", 300, 36, 60, false},
        {300, "Right", 300, 36, 120, false},
        {300, "right", 300, 36, 120, false},
        {300, "Left", 300, 36, 0, false},
        {300, "LEFT", 300, 36, 0, false},
        {300, "", 300, 36, 60, false},
        {300, "Justify", 300, 36, 60, false},
        {180, "Right", 180, 36, 0, false},
        {180, "Center", 180, 36, 0, false},
        {179, "Center", 179, 35, 0, true},
        {90, "Left", 90, 18, 0, true},
    };
    for (const auto& c : cases) {
        const CaptionLayout l = captionLayout(19, 24, 160, c.width, c.align);
        EXPECT_EQ(l.pictureWidth, 180);
        EXPECT_EQ(l.pictureHeight, 36);
        EXPECT_EQ(l.baselineX, 10);
        EXPECT_EQ(l.baselineY, 25);
        EXPECT_EQ(l.tagWidth, c.tagW) << c.width << " " << c.align;
        // At 179 the picture is one pixel too wide and both sides shrink by the same ratio: 179 *
        // 36 / 180 = 35.8, cut to 35. At exactly 180 nothing shrinks.
        EXPECT_EQ(l.tagHeight, c.tagH) << c.width << " " << c.align;
        EXPECT_EQ(l.shrunk, c.shrunk) << c.width << " " << c.align;
        if (!c.shrunk) EXPECT_EQ(l.pictureX, c.x) << c.width << " " << c.align;
    }
}

TEST(CaptionLayout, TallOrEmptyTextPictures)
{
    // A one-letter caption higher than wide, squeezed into 20: its larger side becomes 20.
    const CaptionLayout tall = captionLayout(90, 116, 30, 20, "Center");
    // 30 + 3.75 is cut to 33 and 116 + 58 makes 174. The height is the larger side, so it becomes
    // 20, and the width 20 * 33 / 174 = 3.8 is cut to 3.
    EXPECT_EQ(tall.pictureWidth, 33);
    EXPECT_EQ(tall.pictureHeight, 174);
    EXPECT_TRUE(tall.shrunk);
    EXPECT_EQ(tall.tagHeight, 20);
    EXPECT_EQ(tall.tagWidth, int(20 * (33.0 / 174)));

    // A very long caption in a narrow width never gets a side of 0.
    const CaptionLayout thin = captionLayout(19, 24, 5000, 10, "Center");
    // The text picture is 5625 x 36, so a width of 10 would leave a height of 0.06. It is raised
    // to 1, because a side of 0 could not hold a picture.
    EXPECT_EQ(thin.tagWidth, 10);
    EXPECT_EQ(thin.tagHeight, 1);

    // Text without width has a picture width of 0, which fits anywhere, so the tag keeps the full
    // 300 and no ratio is taken from the 0.
    const CaptionLayout empty = captionLayout(19, 24, 0, 300, "Left");
    EXPECT_EQ(empty.pictureWidth, 0);
    EXPECT_FALSE(empty.shrunk);
    EXPECT_EQ(empty.tagWidth, 300);
}

TEST(CaptionLayout, AWidthFarBeyondAnyScreenKeepsOnlyWhatCanShow)
{
    // Callers centre the tag in a screen or a cell: left = whole(R / 2 - tagWidth / 2). A width of
    // millions (a header typed far below zero) must put a centred text on the same pixels with a tag
    // that costs no more than a screen, and text at either end of it lies beyond every screen.
    const int pw = 180;   // text width 160, as above
    // The tag's left edge is cut to a whole number before pictureX is added, as callers do it. For
    // a region of 1920 and a width of 10,000,000 that is -4,999,040 + 4,999,910 = 870.
    auto textLeft = [](int region, int tagWidth, int pictureX) {
        return int(region / 2.0 - tagWidth / 2.0) + pictureX;
    };
    // Odd and even widths are both needed because the halves are cut: in a region of 1919 the text
    // starts at 870 for 10,000,000 but at 869 for 10,000,001. A shortened tag has to keep that
    // difference.
    for (int width : {10'000'000, 10'000'001, 1 << 28, INT_MAX}) {
        for (int region : {1919, 1920, 32767}) {
            SCOPED_TRACE(std::to_string(width) + " in " + std::to_string(region));
            const CaptionLayout centred = captionLayout(19, 24, 160, width, "Center");
            EXPECT_LE(centred.tagWidth, (1 << 15) + 2);
            EXPECT_FALSE(centred.beyondScreens);
            EXPECT_EQ(textLeft(region, centred.tagWidth, centred.pictureX),
                      textLeft(region, width, int(width / 2.0 - pw / 2.0)));
            for (const char* align : {"Left", "Right"}) {
                const CaptionLayout edge = captionLayout(19, 24, 160, width, align);
                EXPECT_TRUE(edge.beyondScreens) << align;
                EXPECT_LE(edge.tagWidth, (1 << 15) + 2) << align;
                // This uses the full width, not the shortened tag, to show that nothing visible
                // was dropped. In a region of 1920 with a width of 10,000,000, left-aligned text
                // starts at -4,999,040 and right-aligned text at 5,000,780.
                const int left = textLeft(region, width, std::string_view(align) == "Right" ? width - pw : 0);
                EXPECT_TRUE(left + pw <= 0 || left >= region) << align << ": the text never showed";
            }
        }
    }
    // Widths a screen can show are kept whole.
    const CaptionLayout wide = captionLayout(19, 24, 160, 40000, "Left");
    EXPECT_EQ(wide.tagWidth, 40000);
    EXPECT_FALSE(wide.beyondScreens);
}

TEST(CaptionText, SuffixAndFont)
{
    // With the suffix hidden the last four characters go, whatever they are: "xjpg" and "a.jp"
    // become empty although neither ends in ".jpg". An empty name stays empty.
    struct Case { const char* name; bool suffix; const char* text; } cases[] = {
        {"IMG_0001.jpg", true, "IMG_0001"}, {"IMG_0001.jpg", false, "IMG_0001.jpg"}, {"photo.JPG", true, "photo"},
        {"xjpg", true, ""}, {"a.jp", true, ""}, {"été.jpg", true, "été"}, {"", true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(captionText(c.name, c.suffix), c.text) << c.name;

    // The menu's prompt counts as no choice, in upper or lower case, and gives Verdana like an
    // empty setting. Without its three dots it is taken as a font name and passed through.
    struct FontCase { const char* set; const char* face; } fonts[] = {
        {"", "Verdana"}, {"Select Font...", "Verdana"}, {"sELECT fONT...", "Verdana"},
        {"Georgia", "Georgia"}, {"Select Font", "Select Font"},
    };
    for (const auto& f : fonts) EXPECT_EQ(captionFont(f.set), f.face) << f.set;
}

TEST(DrawText, TagSizesFollowTheFontMeasures)
{
    const Measures m = measure("IMG_0001", 24);
    const int pw = int(m.width + m.width / 8.0), ph = int(m.height + m.height / 2.0);
    struct Case { int width; int tagW, tagH; } cases[] = {
        {pw + 100, pw + 100, ph},
        {pw, pw, ph},                                   // exactly as wide: not shrunk
        {pw - 1, pw - 1, int((pw - 1) * (double(ph) / pw))},
        {pw / 3, pw / 3, int((pw / 3) * (double(ph) / pw))},
    };
    ShowSettings s = dejaVu();
    s.Suffix = true;
    for (const auto& c : cases) {
        const Picture tag = DrawText("IMG_0001.jpg", c.width, s, {});
        ASSERT_FALSE(tag.isNull()) << c.width;
        EXPECT_EQ(tag.width(), c.tagW) << c.width;
        EXPECT_EQ(tag.height(), c.tagH) << c.width;
        ASSERT_TRUE(tag.hasMask());
    }
    // With the extension kept the text is wider.
    s.Suffix = false;
    const Measures full = measure("IMG_0001.jpg", 24);
    EXPECT_EQ(DrawText("IMG_0001.jpg", 1000, s, {}).height(), ph);
    EXPECT_GT(full.width, m.width);
    const Picture keep = DrawText("IMG_0001.jpg", 1000, s, {});
    // The tag is 1000 wide with or without the extension, so its size cannot tell the two apart.
    // The span of opaque columns can.
    auto [first, last] = opaqueColumns(keep);
    EXPECT_GT(last - first, m.width) << "the letters of the extension are drawn";
}

TEST(DrawText, AlignmentPlacesTheTextInsideTheWidth)
{
    const Measures m = measure("Caption", 24);
    const int pw = int(m.width + m.width / 8.0);
    const int W = pw * 3;
    struct Case { const char* align; int left, right; } cases[] = {
        {"Left", 0, pw},
        {"Right", W - pw, W},
        {"rIGHT", W - pw, W},
        {"Center", int(W / 2.0 - pw / 2.0), int(W / 2.0 - pw / 2.0) + pw},
        {"anything", int(W / 2.0 - pw / 2.0), int(W / 2.0 - pw / 2.0) + pw},
    };
    for (const auto& c : cases) {
        ShowSettings s = dejaVu();
        s.TextAlign = c.align;
        const Picture tag = DrawText("Caption", W, s, {});
        ASSERT_EQ(tag.width(), W);
        auto [first, last] = opaqueColumns(tag);
        EXPECT_GE(first, c.left) << c.align;
        EXPECT_LT(last, c.right) << c.align;
        // The margin on each side of the letters is a sixteenth of the text width, about pw / 18.
        // A limit of pw / 8 leaves room for the letters' own side bearings and still catches text
        // put in the wrong place.
        EXPECT_LT(first, c.left + pw / 8) << c.align;
        EXPECT_GE(last, c.right - pw / 8) << c.align;
    }
}

TEST(DrawText, LettersTakeTheCmyColourAndOnlyTheyAreOpaque)
{
    // Each ink takes away its opposite colour: 0 leaves a channel at 255 and 100 brings it to 0,
    // so full cyan alone removes red and gives (0, 255, 255).
    struct Case { int c, m, y; QRgb colour; } cases[] = {
        {0, 0, 0, qRgb(255, 255, 255)}, {100, 100, 100, qRgb(0, 0, 0)}, {100, 0, 0, qRgb(0, 255, 255)},
    };
    for (const auto& c : cases) {
        ShowSettings s = dejaVu(40);
        s.CyanVal = c.c;
        s.MagentaVal = c.m;
        s.YellowVal = c.y;
        const Picture tag = DrawText("HHH", 400, s, {});
        int opaque = 0, transparent = 0;
        for (int y = 0; y < tag.height(); ++y)
            for (int x = 0; x < tag.width(); ++x) {
                const int v = maskAt(tag, x, y);
                // The colour is checked only where the mask is fully opaque. Soft letter edges lie
                // between 0 and 255 and count neither as opaque nor as transparent.
                if (v == 0) {
                    ++opaque;
                    EXPECT_EQ(tag.image().pixel(x, y), c.colour) << x << "," << y;
                }
                transparent += v == 255;
            }
        EXPECT_GT(opaque, 100);
        EXPECT_GT(transparent, tag.width() * tag.height() / 2) << "no backing: the ground is transparent";
        EXPECT_EQ(maskAt(tag, 0, 0), 255);
    }
}

TEST(DrawText, TheBackingIsOpaqueAroundTheTextButNotBeyondTheTextPicture)
{
    Picture backing(16, 8);
    backing.image().fill(qRgb(20, 20, 20));
    backing.mask().fill(0);
    ShowSettings s = dejaVu();
    s.TextbackingVal = true;
    s.TextAlign = "Left";
    const Measures m = measure("Name", 24);
    const int pw = int(m.width + m.width / 8.0);
    const Picture tag = DrawText("Name", pw + 50, s, backing);
    EXPECT_EQ(maskAt(tag, 0, 0), 0);
    // The text picture covers columns 0 to pw - 1 of a tag 50 pixels wider, so this is its last
    // opaque corner, and the columns from pw on must stay transparent.
    EXPECT_EQ(maskAt(tag, pw - 1, tag.height() - 1), 0);
    EXPECT_EQ(tag.image().pixel(0, 0), qRgb(20, 20, 20));
    EXPECT_EQ(maskAt(tag, pw + 10, 0), 255);
    EXPECT_EQ(maskAt(tag, pw + 49, tag.height() - 1), 255);

    // The backing's own transparency is kept: a backing transparent on its left half.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) backing.mask().scanLine(y)[x] = 255;
    const Picture half = DrawText("Name", pw + 50, s, backing);
    // The 16 x 8 backing is stretched over the text picture, so its transparent left half covers
    // about pw / 2 columns. Column 1 lies in the margin before the first letter, where no ink can
    // make the mask opaque.
    EXPECT_EQ(maskAt(half, 1, half.height() / 2 + 1), 255);
    EXPECT_EQ(maskAt(half, pw - 2, 1), 0);

    // Without the backing picture the letters stand alone.
    const Picture bare = DrawText("Name", pw + 50, s, Picture());
    EXPECT_EQ(maskAt(bare, 0, 0), 255);
}

TEST(DrawText, DegenerateTextsAndWidths)
{
    ShowSettings s = dejaVu();
    s.Suffix = true;
    const Picture empty = DrawText("a.jp", 120, s, {});    // no characters left
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(empty.width(), 120);
    EXPECT_GT(empty.height(), 0);
    auto [first, last] = opaqueColumns(empty);
    EXPECT_EQ(last, -1) << "nothing opaque";

    EXPECT_TRUE(DrawText("IMG_0001.jpg", 0, s, {}).isNull());
    EXPECT_TRUE(DrawText("IMG_0001.jpg", -5, s, {}).isNull());

    const Picture squeezed = DrawText(std::string(400, 'W'), 3, s, {});
    ASSERT_FALSE(squeezed.isNull());
    EXPECT_EQ(squeezed.width(), 3);
    EXPECT_GE(squeezed.height(), 1);

    // One tall letter wider than the width comes out as high as the width.
    ShowSettings big = dejaVu(100);
    const Picture tall = DrawText("I", 20, big, {});
    EXPECT_EQ(tall.height(), 20);
    EXPECT_LT(tall.width(), 20);

    // A font that is not installed still draws, in the nearest face.
    ShowSettings missing = dejaVu();
    // captionFont turns this setting into Verdana. The heights agree only where the face drawn for
    // Verdana is as high as DejaVu Sans, so the result depends on the fonts installed.
    missing.TextFont = "Select Font...";
    EXPECT_EQ(DrawText("Caption", 500, missing, {}).height(), DrawText("Caption", 500, dejaVu(), {}).height());
}
