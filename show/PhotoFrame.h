#pragma once
#include "platform/Picture.h"
#include "show/ScreenSetup.h"

// Draws a photo into a box picture whose mask is wholly transparent: scaled into (x, y, w, h), with
// the drop shadow along its right and lower edges when shadow is set, the mask made opaque under
// the photo and shaded under the shadow. (dx, dy) shifts every box coordinate, for a box picture
// that holds only part of the box. Missing shadow pieces draw nothing (a missing mask piece counts
// as 0 px thick).
void framePhoto(platform::Picture& box, int dx, int dy, const platform::Picture& photo, int x, int y, int w, int h,
                bool shadow, const ScreenDecorations& decorations);

// The shadow's thickness on the right and below: the widths of the right and lower mask pieces.
int rightShadowWidth(const ScreenDecorations& decorations);
int lowerShadowHeight(const ScreenDecorations& decorations);
