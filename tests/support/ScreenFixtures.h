#pragma once
#include <QColor>

#include "platform/Picture.h"
#include "show/ScreenSetup.h"

namespace fixtures {

platform::Picture solid(int width, int height, QColor colour);

// Shadow pieces as the project draws them, thickness pixels deep: masks graded from opaque next
// to the photo to clear at the outer edge, black visible pieces; and a translucent black text
// backing.
ScreenDecorations softShadows(int thickness);

}
