#pragma once
#include <functional>
#include <vector>

#include "grids/GridLayout.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"
#include "show/ScreenSetup.h"

// The show window's state that a grid screen reads and moves on. The window passes its own members;
// the grid changes only index and Rows through them.
struct GridShow {
    const std::vector<platform::FolderItem>& files;   // the photo list; a null item is the empty entry
    int& index;         // on entry the first photo to place; on return the last file looked at
    int& Rows;          // the two-per-row grid writes the rows that fit; the rows grid reads it
    const ScreenSetup& setup;

    // The composition's size: the monitor's, width and height swapped for a monitor on its side.
    int width() const { return setup.portrait ? setup.screenHeight : setup.screenWidth; }
    int height() const { return setup.portrait ? setup.screenWidth : setup.screenHeight; }
};

// The width each cell's caption is fitted to: below 0 for the photo's drawn width.
using CaptionWidthRule = std::function<int(int row, int column)>;

// Lays the cells out row by row from the show's index, stepping the index once for every file
// looked at: a first cell past the end of the list, or whose photo is missing or does not decode,
// ends the grid; a further cell ends only its row. Photos are decoded once each, at the size their
// cell needs, several at a time. The screen is black with the background stretched over it, and
// turned a quarter clockwise at the end for a monitor on its side.
platform::Picture fillGrid(GridShow& show, const GridLayout& layout, const CaptionWidthRule& captionWidth);
