#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include "platform/Picture.h"
#include "show/ScreenSetup.h"

namespace fixtures {

platform::Picture solid(int width, int height, QColor colour);

// Shadow pieces as the project draws them, thickness pixels deep: masks graded from opaque next
// to the photo to clear at the outer edge, black visible pieces; and a translucent black text
// backing.
ScreenDecorations softShadows(int thickness);

// A photo framed so that any crop shows: red, with blue bands down its left and right ends and
// yellow ones along its top and bottom, each a twentieth of the photo deep.
QImage framedPhoto(int width, int height);

// Where a framed photo lies on a screen picture (its red, blue, yellow and any caption on it; the
// rest of the screen is black or dark), and whether it shows whole: both blue ends across its
// middle row, and yellow at its top and, clear of a centred caption, at its bottom.
struct FramedPhotoSeen {
    QRect area;
    bool whole = false;
};
FramedPhotoSeen framedPhotoOn(const QImage& screen);

}
