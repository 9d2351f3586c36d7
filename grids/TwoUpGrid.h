#pragma once
#include "grids/GridShow.h"

// The two-per-row grid screen: pairs of photos in square cells, in as many rows as fit (written to
// show.Rows, at least 1), from show.index on. With a single row and no drop shadow, each row's left
// caption is fitted to a third of the cell.
platform::Picture TwoUpGrid(GridShow& show);

// How many photos one two-per-row screen of the show holds.
int TwoUpPageSize(const GridShow& show);
