#pragma once
#include <QPoint>
#include <string>
#include <vector>

#include "platform/Picture.h"

// The editor's miniature of a show's screen layout: one placeholder cell per photo position on the
// preview canvas. Working it out also gives the three layout numbers a settings set stores; for three
// or more images per row the stored row count is the one the show's rows grid lays out, so it is
// decided here, on the preview canvas, and not on the show's screen.
struct PreviewLayout {
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<QPoint> cells;   // top-left corners, row by row
    int TotalRows = 0;
    int TotalColumns = 0;
    int TotalShrink = 0;
    std::string GridText;        // the label under the images-per-row slider
};

inline constexpr int kPreviewWidth = 480;
inline constexpr int kPreviewHeight = 300;

// perRow is the images-per-row slider (1 to 15), shrink the shrink slider (0 to 50).
PreviewLayout previewLayout(int perRow, int shrink, int width = kPreviewWidth, int height = kPreviewHeight);

// The preview page: white, a black line along its bottom row, the placeholder stretched over every
// cell (grey cells when the placeholder picture is missing).
platform::Picture drawPreview(const PreviewLayout& layout, int width, int height, const platform::Picture& placeholder);

// One row of k square cells (k = 3, 4 or 5): fixed previews the editor keeps beside the slider-driven
// ones. They leave the stored layout numbers as they are, so those are taken from `current`.
PreviewLayout ThreeUpGrid(int shrink, const PreviewLayout& current, int width = kPreviewWidth, int height = kPreviewHeight);
PreviewLayout FourUpGrid(int shrink, const PreviewLayout& current, int width = kPreviewWidth, int height = kPreviewHeight);
PreviewLayout FiveUpGrid(int shrink, const PreviewLayout& current, int width = kPreviewWidth, int height = kPreviewHeight);

// The fixed previews' page: an outline from (1, 1), black squares at the cells, the page copied into
// its own mask, then the placeholder drawn over every square.
platform::Picture drawFixedRowPreview(const PreviewLayout& layout, int width, int height, const platform::Picture& placeholder);
