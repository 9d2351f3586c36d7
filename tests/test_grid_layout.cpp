/*
 * Checks the arithmetic that places photos on a screen, without drawing anything: a two-column
 * layout, a layout with given columns and rows, and the size and place of one photo inside its
 * cell. Each table row holds inputs and expected results; a loop calls the function and compares
 * field by field, naming the row on a mismatch. Places are whole pixels while gaps stay
 * fractional, so the tables also pin down the rounding.
 */
#include "grids/GridLayout.h"

#include <gtest/gtest.h>

TEST(TwoUpLayout, CellsGapsRowsAndPlaces)
{
    // With one row the gap is the spare width split in three, (1920 - 2 * 852) / 3 = 72, and x0
    // equals left. With more rows it is the spare height over the rows, (2160 - 2 * 840) / 2 =
    // 240; top is half of that and x0 lies one gap before left, 1080 - 240 = 840. Half of Header
    // goes into y but not into top: 120 becomes 150.
    struct Case {
        const char* name;
        int W, H, Shrink, Header;
        int cell, rows;
        double gap;
        int top, left, pitch, x0, x1, firstY, lastY;
    } cases[] = {
        {"1920x1080, one row", 1920, 1080, 10, 0, 852, 1, 72, 114, 72, 924, 72, 996, 114, 114},
        {"1080x1920 standing, twelve rows", 1080, 1920, 20, 100, 156, 12, 4, 2, 384, 160, 380, 544, 52, 1812},
        {"2560x1080 used to fit no row", 2560, 1080, 0, 0, 1080, 1, 400.0 / 3, 0, 133, 1213, 133, 1346, 0, 0},
        {"3840x1080 at any shrink", 3840, 1080, 50, 0, 1080, 1, 560, 0, 560, 1640, 560, 2200, 0, 0},
        {"3840x2160, one row", 3840, 2160, 10, 0, 1704, 1, 144, 228, 144, 1848, 144, 1992, 228, 228},
        {"3840x2160, two rows", 3840, 2160, 50, 60, 840, 2, 240, 120, 1080, 1080, 840, 2160, 150, 1230},
        {"the floor of 150", 400, 300, 50, 0, 150, 2, 0, 0, 50, 150, 50, 200, 0, 150},
        {"a negative header moves rows up", 1920, 1080, 10, -40, 852, 1, 72, 114, 72, 924, 72, 996, 94, 94},
        {"no gap at all", 1920, 1200, 0, 0, 960, 1, 0, 120, 0, 960, 0, 960, 120, 120},
    };
    for (const auto& c : cases) {
        const GridLayout l = twoUpLayout(c.W, c.H, c.Shrink, c.Header);
        EXPECT_EQ(l.cell, c.cell) << c.name;
        EXPECT_EQ(l.rows, c.rows) << c.name;
        EXPECT_NEAR(l.gap, c.gap, 1e-9) << c.name;
        EXPECT_EQ(l.top, c.top) << c.name;
        EXPECT_EQ(l.left, c.left) << c.name;
        EXPECT_EQ(l.pitch, c.pitch) << c.name;
        // Must stop the test here, as the next two lines would read outside a shorter vector.
        ASSERT_EQ(l.x.size(), 2u) << c.name;
        EXPECT_EQ(l.x[0], c.x0) << c.name;
        EXPECT_EQ(l.x[1], c.x1) << c.name;
        ASSERT_EQ(int(l.y.size()), c.rows) << c.name;
        EXPECT_EQ(l.y.front(), c.firstY) << c.name;
        EXPECT_EQ(l.y.back(), c.lastY) << c.name;
    }
}

TEST(TwoUpLayout, AtLeastOneRowOnEveryScreen)
{
    // Heights of 1, 100 and 149 lie below the cell floor of 150 in the table above, where dividing
    // height by cell could give no row. A shrink of -20 covers the negative side.
    for (int W : {100, 1280, 2560, 3440, 3840, 5120, 10000})
        for (int H : {1, 100, 149, 1080, 1440})
            for (int shrink : {0, 18, 50, -20})
                EXPECT_GE(twoUpLayout(W, H, shrink, 0).rows, 1) << W << "x" << H << " shrink " << shrink;
}

TEST(RowsLayout, CellsGapsAndPlaces)
{
    // The cell is the width less Header, shared by the columns, (1920 - 120) / 4 = 450, but at
    // least 100. The gap is the leftover width over columns + 1, and is negative when that floor
    // makes cells overlap. Places are cut to whole pixels from the exact sum: the tenth x is
    // -18.18 + 9 * 81.82 = 718, where the whole pitch of 81 would give 711.
    struct Case {
        const char* name;
        int W, H, Header, columns, rows;
        int cell;
        double gap;
        int top, pitch;
        std::vector<int> x, y;
    } cases[] = {
        {"worked example", 1920, 1080, 120, 4, 2, 450, 24, 78, 474, {24, 498, 972, 1446}, {138, 612}},
        {"the floor of 100 overlaps cells", 800, 600, 0, 10, 1, 100, -200.0 / 11, 250, 81,
         {-18, 63, 145, 227, 309, 390, 472, 554, 636, 718}, {250}},
        {"a block taller than the screen", 1920, 1080, 0, 3, 2, 640, 0, -100, 640, {0, 640, 1280}, {-100, 540}},
        {"a header wider than the screen", 1920, 1080, 2000, 3, 1, 100, 405, 490, 505, {405, 910, 1415}, {1490}},
        {"3840x2160, five per row", 3840, 2160, 100, 5, 3, 748, 100.0 / 6, -58, 764,
         {16, 781, 1546, 2310, 3075}, {-8, 756, 1520}},
        {"1080x1920 standing", 1080, 1920, 0, 3, 4, 360, 0, 240, 360, {0, 360, 720}, {240, 600, 960, 1320}},
        {"no rows stored counts as one", 1920, 1080, 0, 4, 0, 480, 0, 300, 480, {0, 480, 960, 1440}, {300}},
        {"no columns stored counts as one", 1920, 1080, 0, 0, 1, 1920, 0, -420, 1920, {0}, {-420}},
        {"negative columns count as one", 1920, 1080, 0, -1, 1, 1920, 0, -420, 1920, {0}, {-420}},
    };
    for (const auto& c : cases) {
        const GridLayout l = rowsLayout(c.W, c.H, c.Header, c.columns, c.rows);
        EXPECT_EQ(l.cell, c.cell) << c.name;
        EXPECT_NEAR(l.gap, c.gap, 1e-9) << c.name;
        EXPECT_EQ(l.top, c.top) << c.name;
        EXPECT_EQ(l.pitch, c.pitch) << c.name;
        EXPECT_EQ(l.x, c.x) << c.name;
        EXPECT_EQ(l.y, c.y) << c.name;
    }
}

TEST(GridCellGeometry, PhotoSizeAndPlace)
{
    // The longer side gives up Shrink percent of the cell and one shadow strip, 320 - 32 - 16 =
    // 272; the other keeps the photo's proportions, 272 * 300 / 400 = 204. Landscape photos lose
    // RS, upright and square ones LS, hence 320 - 10 = 310 for the square. The shadow flag leaves
    // the size alone and only moves the photo: at shrink 0 from the centred 8 to 0.
    struct Case {
        const char* name;
        int cell, pw, ph, Shrink;
        bool shadow;
        int RS, LS;
        int w, h, x, y;
    } cases[] = {
        {"worked example", 320, 400, 300, 10, true, 16, 16, 272, 204, 24, 58},
        {"shrink 0 with shadow: flush left", 320, 400, 300, 0, true, 16, 16, 304, 228, 0, 46},
        {"shrink 0 plain: centred, still RS narrower", 320, 400, 300, 0, false, 16, 16, 304, 228, 8, 46},
        {"upright", 320, 300, 400, 10, true, 16, 16, 204, 272, 58, 24},
        {"upright, shrink 0 with shadow: flush top", 320, 300, 400, 0, true, 16, 16, 228, 304, 46, 0},
        {"square takes the upright rule", 320, 400, 400, 0, true, 16, 10, 310, 310, 5, 0},
        {"no shadow pieces", 320, 400, 300, 10, false, 0, 0, 288, 216, 16, 52},
        {"a shrink of 100 leaves one pixel", 320, 400, 300, 100, true, 16, 16, 1, 1, 159, 159},
    };
    for (const auto& c : cases) {
        const GridCellGeometry g = gridCellGeometry(c.cell, c.pw, c.ph, c.Shrink, c.shadow, c.RS, c.LS);
        EXPECT_EQ(g.w, c.w) << c.name;
        EXPECT_EQ(g.h, c.h) << c.name;
        EXPECT_EQ(g.x, c.x) << c.name;
        EXPECT_EQ(g.y, c.y) << c.name;
    }
}
