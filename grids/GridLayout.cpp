#include "grids/GridLayout.h"

#include <algorithm>

#include "platform/Convert.h"
#include "show/ScreenSetup.h"

using platform::whole;

namespace {

void placeRows(GridLayout& l, int Header)
{
    // In doubles, saturated by whole(): a typed header of any size cannot overflow.
    for (int r = 1; r <= l.rows; ++r) l.y.push_back(whole((l.top + double(l.pitch) * (r - 1)) + Header / 2.0));
}

}

GridLayout twoUpLayout(int W, int H, int Shrink, int Header)
{
    GridLayout l;
    l.W = W;
    l.H = H;
    l.columns = 2;
    const double s = Shrink * 0.01;
    l.cell = whole(double(whole(W / 2.0)) - whole(H * s));
    if (l.cell < 150) l.cell = 150;
    // A cell taller than the screen would leave no row, and the show would stand still.
    l.cell = std::max(1, std::min(l.cell, H));
    const double cell = l.cell, C = l.columns;
    l.gap = (W - cell * C) / (C + 1);
    l.rows = whole(H / cell);
    const double R = l.rows;
    if (l.rows >= 2) {
        l.gap = (H - cell * R) / R;
        l.left = whole(W / 2.0 - cell * C / 2);
        l.x.push_back(whole(l.left - l.gap));
    } else {
        l.left = whole(W / 2.0 - (cell * C + l.gap * (C - 1)) / 2);
        l.x.push_back(l.left);
    }
    l.top = whole(H / 2.0 - (cell * R + l.gap * (R - 1)) / 2);
    l.pitch = whole(cell + l.gap);
    for (int c = 1; c < l.columns; ++c) l.x.push_back(whole(cell * c + (l.left + l.gap)));
    placeRows(l, Header);
    return l;
}

GridLayout rowsLayout(int W, int H, int Header, int columns, int rows)
{
    GridLayout l;
    l.W = W;
    l.H = H;
    // A stored count beyond one column per pixel of the width (or one row per line of the height)
    // places nothing that could be seen; without the cap a damaged row would cost gigabytes.
    l.columns = std::clamp(columns, 1, std::max(W, 1));
    l.rows = std::clamp(rows, 1, std::max(H, 1));
    const double C = l.columns, R = l.rows;
    l.cell = whole((double(W) - Header) / C);
    if (l.cell < 100) l.cell = 100;
    // Only a negative header makes a cell wider than the screen; beyond that it would show no more
    // and cost the memory of a picture of any size.
    l.cell = std::min(l.cell, std::max(W, 100));
    const double cell = l.cell;
    l.gap = (W - cell * C) / (C + 1);
    l.top = whole(H / 2.0 - (cell * R + l.gap * (R - 1)) / 2);
    l.pitch = whole(cell + l.gap);
    l.left = whole(l.gap);
    for (int c = 0; c < l.columns; ++c) l.x.push_back(whole(cell * c + l.gap * (c + 1)));
    placeRows(l, Header);
    return l;
}

GridCellGeometry gridCellGeometry(int cell, int pw, int ph, int Shrink, bool DropShadow, int RS, int LS)
{
    GridCellGeometry g;
    const double s = Shrink * 0.01, K = cell;
    if (ph < pw) {
        g.w = whole(K - whole(K * s) - RS);
        g.h = whole((double(ph) / pw) * g.w);
    } else {
        g.h = whole(K - whole(K * s) - LS);
        g.w = whole((double(pw) / ph) * g.h);
    }
    g.w = std::max(g.w, 1);
    g.h = std::max(g.h, 1);
    // A stored shrink of any size (a negative one enlarges the photo past the cell).
    g.w = std::min(g.w, kFarBeyondAnyScreen);
    g.h = std::min(g.h, kFarBeyondAnyScreen);
    if (DropShadow && g.h < g.w) {
        g.x = Shrink == 0 ? 0 : whole((K - g.w) / 2);
        g.y = whole((K - g.h) / 2);
    } else if (DropShadow) {
        g.x = whole((K - g.w) / 2);
        g.y = Shrink == 0 ? 0 : whole((K - g.h) / 2);
    } else {
        g.x = whole((K - g.w) / 2);
        g.y = whole((K - g.h) / 2);
    }
    return g;
}
