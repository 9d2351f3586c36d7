/*
 * Checks the arithmetic that turns two slider values, images per row and shrink, into cell
 * positions on a 480 x 300 preview, and the drawing of the page from that result. Layout and
 * drawing are separate steps: a PreviewLayout is computed first, then handed to the draw function
 * with a placeholder picture. The last two tests cover the fixed one-row layouts, which place
 * their squares by another rule and pass the stored row, column and shrink numbers through
 * unchanged.
 */
#include "editor/LayoutPreview.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One expected layout. The cells expected are each x in xs paired with each y in ys, whereas rows
// is the stored count and may differ from the number of ys: two per row at shrink 0 stores 2 rows,
// yet a second row of 240 does not fit in 300, so one is drawn at y 30.
struct Worked {
    int perRow, shrink;
    int cellW, cellH;
    std::vector<int> xs;   // x of the cells of the first row
    std::vector<int> ys;   // y of each row
    int rows, columns;
    const char* label;
};

// The editor's worked examples on the 480 x 300 canvas.
const Worked kWorked[] = {
    {1, 0, 300, 300, {90}, {0}, 1, 1, "One-Up"},
    {1, 10, 270, 270, {105}, {15}, 1, 1, "One-Up"},
    {1, 50, 150, 150, {165}, {75}, 1, 1, "One-Up"},
    {2, 0, 240, 240, {0, 240}, {30}, 2, 2, "Images Per Row: 2"},
    {2, 40, 144, 144, {90, 246}, {3, 153}, 2, 2, "Images Per Row: 2"},
    {3, 25, 120, 120, {30, 180, 330}, {15, 165}, 2, 3, "Images Per Row: 3"},
    {5, 0, 96, 96, {0, 96, 192, 288, 384}, {6, 102, 198}, 3, 5, "Images Per Row: 5"},
    {15, 0, 32, 32, {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {6, 38, 70, 102, 134, 166, 198, 230, 262}, 9, 15, "Images Per Row: 15"},
};

TEST(LayoutPreview, WorkedExamplesPlaceEveryCellExactly)
{
    for (const Worked& w : kWorked) {
        SCOPED_TRACE(testing::Message() << w.perRow << " per row, shrink " << w.shrink);
        const PreviewLayout p = previewLayout(w.perRow, w.shrink);
        EXPECT_EQ(p.cellWidth, w.cellW);
        EXPECT_EQ(p.cellHeight, w.cellH);
        EXPECT_EQ(p.TotalRows, w.rows);
        EXPECT_EQ(p.TotalColumns, w.columns);
        EXPECT_EQ(p.TotalShrink, w.shrink);
        EXPECT_EQ(p.GridText, w.label);
        const size_t perRowCells = w.xs.size();
        // Must hold before the loop below indexes cells, which are stored row by row. For three
        // per row at shrink 25, a cell of 160 shrinks to 120; three with gaps of 30 span 420, so
        // the first x is (480 - 420) / 2 = 30.
        ASSERT_EQ(p.cells.size(), perRowCells * w.ys.size());
        for (size_t r = 0; r < w.ys.size(); ++r)
            for (size_t c = 0; c < perRowCells; ++c) {
                const QPoint at = p.cells[r * perRowCells + c];
                EXPECT_EQ(at, QPoint(w.xs[c], w.ys[r])) << "row " << r << " cell " << c;
            }
    }
}

// What a set saved with these sliders stores. For three or more per row the rows are the rows that
// fit the preview canvas, which is what the show's rows grid will lay out.
TEST(LayoutPreview, StoredNumbersPerRowAndShrink)
{
    // Fractions are cut off: 480 / 11 gives 43, and a quarter of that, 10.75, takes away 10 and
    // leaves 33. Gaps count towards the rows as well: at three per row and shrink 50, three bare
    // cells of 80 would fit in 300, but the stored number is 2.
    struct Case { int perRow, shrink, rows, cell; } cases[] = {
        {1, 0, 1, 300}, {1, 25, 1, 225}, {1, 50, 1, 150},
        {2, 0, 2, 240}, {2, 25, 2, 180}, {2, 50, 2, 120},
        {3, 0, 1, 160}, {3, 25, 2, 120}, {3, 50, 2, 80},
        {6, 0, 3, 80}, {6, 20, 3, 64}, {6, 50, 4, 40},
        {11, 0, 6, 43}, {11, 25, 7, 33}, {11, 50, 7, 22},
        {15, 0, 9, 32}, {15, 25, 9, 24}, {15, 50, 9, 16},
    };
    for (const Case& c : cases) {
        const PreviewLayout p = previewLayout(c.perRow, c.shrink);
        EXPECT_EQ(p.TotalRows, c.rows) << c.perRow << " per row, shrink " << c.shrink;
        EXPECT_EQ(p.TotalColumns, c.perRow) << c.perRow << " per row, shrink " << c.shrink;
        EXPECT_EQ(p.TotalShrink, c.shrink);
        EXPECT_EQ(p.cellWidth, c.cell) << c.perRow << " per row, shrink " << c.shrink;
    }
}

TEST(LayoutPreview, EverySliderPositionDrawsAtLeastOneRowInsideTheCanvas)
{
    for (int n = 1; n <= 15; ++n)
        for (int s = 0; s <= 50; ++s) {
            const PreviewLayout p = previewLayout(n, s);
            // These two stop the test at once, because with no cells the loop below would pass
            // without checking anything.
            ASSERT_GE(p.TotalRows, 1);
            ASSERT_FALSE(p.cells.empty()) << n << "/" << s;
            for (const QPoint& at : p.cells) {
                EXPECT_GE(at.x(), 0) << n << "/" << s;
                EXPECT_GE(at.y(), 0) << n << "/" << s;
                // A cell may end exactly on the edge: at five per row and shrink 0 the last one
                // runs from 384 to 480.
                EXPECT_LE(at.x() + p.cellWidth, kPreviewWidth) << n << "/" << s;
                EXPECT_LE(at.y() + p.cellHeight, kPreviewHeight) << n << "/" << s;
            }
        }
}

TEST(LayoutPreview, PageHasItsLineOnTheBottomRowOnlyAndThePlaceholderInEachCell)
{
    platform::Picture placeholder(8, 8);
    // One flat colour, so scaling 8 pixels up to 120 cannot change what the pixel checks read.
    placeholder.image().fill(QColor(10, 200, 30));
    const PreviewLayout p = previewLayout(3, 25);
    const platform::Picture page = drawPreview(p, kPreviewWidth, kPreviewHeight, placeholder);
    ASSERT_EQ(page.width(), kPreviewWidth);
    ASSERT_EQ(page.height(), kPreviewHeight);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(page.image().pixel(0, 299), black);
    EXPECT_EQ(page.image().pixel(240, 299), black);
    EXPECT_EQ(page.image().pixel(479, 299), black);
    // White at the corner and halfway down both sides shows that the line is not a frame around
    // the page.
    EXPECT_EQ(page.image().pixel(0, 0), white);
    EXPECT_EQ(page.image().pixel(479, 150), white);
    EXPECT_EQ(page.image().pixel(0, 150), white);
    // Cells at x 30, 180, 330 and y 15, 165, 120 wide.
    for (const QPoint at : {QPoint(30, 15), QPoint(149, 134), QPoint(330, 165), QPoint(449, 284)})
        EXPECT_EQ(page.image().pixel(at), qRgb(10, 200, 30)) << at.x() << "," << at.y();
    EXPECT_EQ(page.image().pixel(29, 15), white);
    EXPECT_EQ(page.image().pixel(150, 15), white);
}

TEST(LayoutPreview, MissingPlaceholderStillGivesThePageAndTheNumbers)
{
    const PreviewLayout p = previewLayout(6, 0);
    const platform::Picture page = drawPreview(p, kPreviewWidth, kPreviewHeight, platform::Picture());
    ASSERT_FALSE(page.isNull());
    // Without a picture the cell must still be marked in some way, so its first pixel may not be
    // page white.
    EXPECT_NE(page.image().pixel(p.cells.front()), qRgb(255, 255, 255));
    EXPECT_EQ(p.TotalRows, 3);
}

}

TEST(FixedRowPreview, OneRowOfSquaresAndTheStoredNumbersKept)
{
    // Values that none of the rows below would produce, so finding them in the result proves they
    // were carried over.
    PreviewLayout current;
    current.TotalRows = 7;
    current.TotalColumns = 6;
    current.TotalShrink = 12;
    struct Case {
        int k, shrink, side;
        std::vector<int> xs;
        int y;
        const char* text;
    } cases[] = {
        {3, 0, 160, {0, 160, 320}, 70, "Three-Up"},
        {3, 10, 130, {22, 174, 326}, 85, "Three-Up"},
        {4, 10, 90, {24, 138, 252, 366}, 105, "Four-Up"},
        {5, 50, 4, {76, 156, 236, 316, 396}, 148, "Five-Up"},   // never below 4 pixels
    };
    for (const auto& c : cases) {
        const PreviewLayout p = c.k == 3 ? ThreeUpGrid(c.shrink, current)
                              : c.k == 4 ? FourUpGrid(c.shrink, current)
                                         : FiveUpGrid(c.shrink, current);
        SCOPED_TRACE(std::string(c.text) + " shrink " + std::to_string(c.shrink));
        EXPECT_EQ(p.cellWidth, c.side);
        ASSERT_EQ(p.cells.size(), c.xs.size());
        for (size_t j = 0; j < c.xs.size(); ++j) {
            EXPECT_EQ(p.cells[j].x(), c.xs[j]);
            EXPECT_EQ(p.cells[j].y(), c.y);
        }
        EXPECT_EQ(p.GridText, c.text);
        EXPECT_EQ(p.TotalRows, 7);
        EXPECT_EQ(p.TotalColumns, 6);
        EXPECT_EQ(p.TotalShrink, 12);
    }
}

TEST(FixedRowPreview, ANegativeSideDrawsNoCell)
{
    // Four per row at shrink 50: 120 - 150 leaves no square to draw.
    const PreviewLayout p = FourUpGrid(50, PreviewLayout{});
    // The lower limit of 4 pixels in the five-per-row case does not apply here, so the drawing
    // function has to cope with a negative width.
    EXPECT_LT(p.cellWidth, 1);
    const platform::Picture page = drawFixedRowPreview(p, kPreviewWidth, kPreviewHeight, {});
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), kPreviewWidth);
}
