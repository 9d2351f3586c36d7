/*
 * Works out where the cells of a page preview go and then paints them. There are two paths:
 * previewLayout computes a grid for drawPreview, and the Three-, Four- and FiveUpGrid functions
 * compute a single centred row for drawFixedRowPreview. A PreviewLayout carries one cell size and
 * the top-left corner of each cell between the two steps, so layout and drawing must be given the
 * same width and height.
 */
#include "editor/LayoutPreview.h"

#include <algorithm>
#include <limits>

#include "platform/Convert.h"
#include "platform/Graphics.h"

using platform::whole;

namespace {

// Cells are square; the floor of 10 only matters on canvases far smaller than the editor's.
void squareCell(PreviewLayout& out, int perRow, double s, int width)
{
    // The shrink is a share of the cell itself: width 400 with 4 per row and s 0.2 gives 100 - 20
    // = 80. The floor on cellHeight also keeps twoUp from dividing by zero.
    int cw = whole(static_cast<double>(width) / perRow);
    cw = cw - whole(cw * s);
    out.cellWidth = cw;
    out.cellHeight = cw < 10 ? 10 : cw;
}

void oneUp(PreviewLayout& out, double s, int width, int height)
{
    // The side comes from the height alone: 400 x 300 with s 0.1 gives a side of 270 at x 65, y
    // 15.
    const int side = height - whole(height * s);
    out.cellWidth = out.cellHeight = side;
    out.cells.push_back({whole(width / 2.0 - side / 2.0), whole(height / 2.0 - side / 2.0)});
    out.TotalColumns = 1;
    out.TotalRows = 1;
    out.GridText = "One-Up";
}

void twoUp(PreviewLayout& out, int n, double s, int width, int height)
{
    squareCell(out, n, s, width);
    const int cw = out.cellWidth, ch = out.cellHeight;
    double gap = static_cast<double>(width - cw * n) / (n + 1);
    const int rows = whole(static_cast<double>(height) / ch);
    int left = 0;
    int firstX = 0;
    if (rows >= 2) {
        // Spread over the height; the same gap then serves across, about the page's centre.
        gap = static_cast<double>(height - ch * rows) / rows;
        // Here the gap is added on both sides of the centre. For 400 x 340 and s 0.2, cells are
        // 160, two rows fit and the gap is 10; left is 40, so the cells start at 30 and 210,
        // leaving 30 free at either edge. The rows start at 5 and 175.
        left = whole(width / 2.0 - (cw * n) / 2.0);
        firstX = whole(left - gap);
    } else {
        // With one row the gap is the same at the edges and between cells: 420 x 200 and s 0.1
        // gives cells of 189, a gap of 14 and starts at 14 and 217.
        left = whole(width / 2.0 - (cw * n + gap * (n - 1)) / 2.0);
        firstX = left;
    }
    const int top = whole(height / 2.0 - (ch * rows + gap * (rows - 1)) / 2.0);
    const int pitch = whole(ch + gap);
    for (int r = 1; r <= rows; ++r) {
        const int y = top + pitch * (r - 1);
        out.cells.push_back({firstX, y});
        for (int c = 1; c <= n - 1; ++c) out.cells.push_back({whole(cw * c + (left + gap)), y});
    }
    out.TotalRows = n;
    out.TotalColumns = 2;
    out.GridText = "Images Per Row: " + std::to_string(n);
}

void addRow(PreviewLayout& out, int n, double s, int width, int height)
{
    squareCell(out, n, s, width);
    const int cw = out.cellWidth, ch = out.cellHeight;
    // There are n + 1 gaps, counting both margins. For 400 x 300, n 4 and s 0.2, cells are 80 and
    // the gap is 16, so columns start at 16, 112, 208 and 304, and three rows start at 14, 110 and
    // 206.
    const double gap = static_cast<double>(width - cw * n) / (n + 1);
    const int rows = whole(height / (ch + gap));
    const int top = whole(height / 2.0 - (ch * rows + gap * (rows - 1)) / 2.0);
    // Rounded once so that rows stay evenly spaced; the columns instead round each position from
    // the exact gap, so rounding does not add up across.
    const int pitch = whole(ch + gap);
    for (int r = 1; r <= rows; ++r) {
        const int y = top + pitch * (r - 1);
        for (int c = 0; c <= n - 1; ++c) out.cells.push_back({whole(cw * c + gap * (c + 1)), y});
    }
    out.TotalRows = rows;
    out.TotalColumns = n;
    out.GridText = "Images Per Row: " + std::to_string(n);
}

PreviewLayout fixedRow(int k, int minSide, const char* text, int shrink, const PreviewLayout& current, int width, int height)
{
    PreviewLayout out;
    // The totals are carried over from the current layout, so shrink sizes the cells here but is
    // not stored in the result.
    out.TotalRows = current.TotalRows;
    out.TotalColumns = current.TotalColumns;
    out.TotalShrink = current.TotalShrink;
    out.GridText = text;
    const double s = shrink * 0.01;
    // The shrink is a share of the canvas height, not of the cell. For 600 x 200, k 3 and 10
    // percent, c is 200 - 20 = 180 and g is 15, so cells start at 15, 210 and 405, with y at 10.
    const int c = std::max(whole(static_cast<double>(width) / k - whole(height * s)), minSide);
    const int g = whole(static_cast<double>(width - c * k) / (k + 1));
    out.cellWidth = out.cellHeight = c;
    for (int j = 0; j < k; ++j) out.cells.push_back({j * c + (j + 1) * g, whole(height / 2.0 - c / 2.0)});
    return out;
}

}

PreviewLayout ThreeUpGrid(int shrink, const PreviewLayout& current, int width, int height)
{
    // The lowest int as minimum means no floor: a large shrink can bring the side to zero or
    // below, and drawFixedRowPreview then draws just the outline.
    return fixedRow(3, std::numeric_limits<int>::min(), "Three-Up", shrink, current, width, height);
}

PreviewLayout FourUpGrid(int shrink, const PreviewLayout& current, int width, int height)
{
    return fixedRow(4, std::numeric_limits<int>::min(), "Four-Up", shrink, current, width, height);
}

PreviewLayout FiveUpGrid(int shrink, const PreviewLayout& current, int width, int height)
{
    // The floor of 4 keeps the five cells drawable at any shrink.
    return fixedRow(5, 4, "Five-Up", shrink, current, width, height);
}

platform::Picture drawFixedRowPreview(const PreviewLayout& layout, int width, int height, const platform::Picture& placeholder)
{
    platform::Picture page(width, height);
    if (page.isNull()) return page;
    platform::Graphics g(page);
    g.ForeColor = platform::RGB(0, 0, 0);
    g.DrawRect(1, 1, width - 1, height - 1);
    if (layout.cellWidth < 1) return page;
    for (const QPoint& at : layout.cells) g.FillRect(at.x(), at.y(), layout.cellWidth, layout.cellHeight);
    // The mask is taken while the cells are still plain black, which makes them and the outline
    // opaque. Taken after the placeholder is drawn, it would follow that picture's brightness.
    page.setMask(page.image().convertToFormat(QImage::Format_Grayscale8));
    platform::Picture cell(layout.cellWidth, layout.cellHeight);
    if (placeholder)
        platform::Graphics(cell).DrawPicture(placeholder, 0, 0, cell.width(), cell.height(), 0, 0,
                                             placeholder.width(), placeholder.height());
    else
        cell.image().fill(Qt::gray);
    for (const QPoint& at : layout.cells) g.DrawPicture(cell, at.x(), at.y());
    return page;
}

PreviewLayout previewLayout(int perRow, int shrink, int width, int height)
{
    PreviewLayout out;
    const double s = shrink * 0.01;
    // Zero or negative counts become one-up, which also keeps perRow from reaching squareCell as a
    // zero divisor.
    const int n = std::max(perRow, 1);
    if (n == 1)
        oneUp(out, s, width, height);
    else if (n == 2)
        twoUp(out, n, s, width, height);
    else
        addRow(out, n, s, width, height);
    out.TotalShrink = shrink;
    return out;
}

platform::Picture drawPreview(const PreviewLayout& layout, int width, int height, const platform::Picture& placeholder)
{
    platform::Picture page(width, height);
    if (page.isNull()) return page;
    page.image().fill(Qt::white);
    platform::Graphics g(page);
    g.ForeColor = platform::RGB(0, 0, 0);
    // Of this outline only the bottom side falls inside the page.
    g.DrawRect(-1, -1, width + 2, height + 1);
    // A strong shrink can leave no cell to draw; the page is then returned white with its outline.
    if (layout.cellWidth < 1 || layout.cellHeight < 1) return page;

    // One cell picture, drawn at every position.
    platform::Picture cell(layout.cellWidth, layout.cellHeight);
    if (placeholder) {
        platform::Graphics(cell).DrawPicture(placeholder, 0, 0, cell.width(), cell.height(), 0, 0,
                                             placeholder.width(), placeholder.height());
    } else {
        cell.image().fill(Qt::gray);
    }
    for (const QPoint& at : layout.cells) g.DrawPicture(cell, at.x(), at.y());
    return page;
}
