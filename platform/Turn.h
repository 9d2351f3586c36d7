#pragma once
#include "platform/Picture.h"

#include <QSize>

namespace platform {

// Quarter and half turns: each gives a new picture (the mask turned with it) and leaves the source
// alone; no picture when the source is none or a side is longer than 32767 pixels.
// Clockwise: source pixel (x, y) goes to (h - 1 - y, x).
Picture turnClockwise(const Picture& source);
// Half: (x, y) goes to (w - 1 - x, h - 1 - y).
Picture turnHalf(const Picture& source);
// Counter-clockwise: (x, y) goes to (y, w - 1 - x).
Picture turnCounterClockwise(const Picture& source);

// The picture as the camera was held, for an EXIF orientation 1..8 (the mirrored ones unmirrored
// too); any other value leaves it as stored.
Picture uprightFor(const Picture& stored, int orientation);
// The size a stored picture has once upright.
QSize uprightSize(QSize stored, int orientation);

}
