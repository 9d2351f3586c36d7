/*
 * Supplies the two-per-row layout and caption rule to the shared grid filler. Screen and page size
 * both derive from one layout helper, so they agree on the cell count.
 */
#include "grids/TwoUpGrid.h"

#include "platform/Convert.h"

namespace {

GridLayout layoutOf(const GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    return twoUpLayout(show.width(), show.height(), set.Shrink, set.Header);
}

}

platform::Picture TwoUpGrid(GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    const GridLayout layout = layoutOf(show);
    show.Rows = layout.rows;
    const bool oneRow = layout.rows <= 1;
    const int third = platform::whole(layout.cell / 3.0);
    return fillGrid(show, layout, [&](int, int column) { return oneRow && column == 0 && !set.DropShadow ? third : -1; });
}

// This is the layout's capacity, even when fewer files are left.
int TwoUpPageSize(const GridShow& show)
{
    const GridLayout layout = layoutOf(show);
    return layout.rows * layout.columns;
}
