#include "grids/AddRowGrid.h"

platform::Picture AddRowGrid(GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    const GridLayout layout = rowsLayout(show.width(), show.height(), set.Header, set.Columns, show.Rows);
    return fillGrid(show, layout, [](int, int) { return -1; });
}
