#pragma once
#include "grids/GridShow.h"

// The fixed-pitch grid: show.Rows x Columns equal square cells whose side is the height below the
// header divided by the rows, columns centred across, the block of rows centred in the space below
// the header; photos centred in their cells with the shrink margin, no shadow, caption or turn
// (composed for the swapped size on a monitor on its side). The background is drawn at its own size.
// The first cell takes the photo at show.index; the index steps after every cell and is left one
// past the last photo drawn, or one past the end of the list. A photo that is missing or does not
// decode leaves its place empty. Nothing is drawn for rows or columns below 1.
platform::Picture GridBuild(GridShow& show);
