#include "grids/TwoUpGrid.h"

#include "platform/Convert.h"

platform::Picture TwoUpGrid(GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    const GridLayout layout = twoUpLayout(show.width(), show.height(), set.Shrink, set.Header);
    show.Rows = layout.rows;
    const bool oneRow = layout.rows <= 1;
    const int third = platform::whole(layout.cell / 3.0);
    return fillGrid(show, layout, [&](int, int column) { return oneRow && column == 0 && !set.DropShadow ? third : -1; });
}
