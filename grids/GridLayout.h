#pragma once
#include <vector>

// Where the cells of a grid screen go. W and H are the composition's size (standing when the
// monitor stands on its side); every number follows the grid rules through whole().
struct GridLayout {
    int W = 0, H = 0;
    int columns = 0, rows = 0;
    int cell = 0;               // side of every square cell
    double gap = 0;
    int top = 0, left = 0, pitch = 0;
    std::vector<int> x;         // left of the cell in column c = 0 .. columns - 1
    std::vector<int> y;         // top of row r = 1 .. rows, at y[r - 1]
};

// Two photos per row in as many rows as fit. The shrink share comes off the cell (from the height);
// the cell is at least 150 and never taller than the screen, so at least one row always fits.
GridLayout twoUpLayout(int W, int H, int Shrink, int Header);

// Rows of `columns` photos, `rows` rows as stored. Values below 1 count as 1, columns beyond W as W
// and rows beyond H as H; the cell is at least 100 and at most W (when W is 100 or more).
GridLayout rowsLayout(int W, int H, int Header, int columns, int rows);

// The photo inside one cell (cell coordinates), from the photo's full size.
struct GridCellGeometry {
    int w = 0, h = 0;
    int x = 0, y = 0;
};
GridCellGeometry gridCellGeometry(int cell, int pw, int ph, int Shrink, bool DropShadow, int RS, int LS);
