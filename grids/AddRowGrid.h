#pragma once
#include "grids/GridShow.h"

// The rows grid screen: show.Rows rows of Columns photos in square cells from show.index on
// (values below 1 count as 1). show.Rows is read, not changed.
platform::Picture AddRowGrid(GridShow& show);

// How many photos one rows-grid screen of the show holds.
int AddRowPageSize(const GridShow& show);
