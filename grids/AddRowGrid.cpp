/*
 * Draws a screen of the rows grid and counts its places, both from one layout, so page size and
 * drawn cells agree.
 */
#include "grids/AddRowGrid.h"

namespace {

GridLayout layoutOf(const GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    return rowsLayout(show.width(), show.height(), set.Header, set.Columns, show.Rows);
}

}

platform::Picture AddRowGrid(GridShow& show)
{
    return fillGrid(show, layoutOf(show), [](int, int) { return -1; });
}

int AddRowPageSize(const GridShow& show)
{
    const GridLayout layout = layoutOf(show);
    return layout.rows * layout.columns;
}
