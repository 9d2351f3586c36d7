#pragma once
#include <cstdint>

#include "platform/Picture.h"

class QImage;
class QPainter;
class QRectF;
class QWidget;

namespace platform {

// The kit's transparent window: the window's background becomes non-opaque, so only what it paints
// is seen. Call before the window is first shown; never undone. Returns a non-zero handle on
// success and 0 on failure.
intptr_t MakeWindowTransparent(QWidget* window);
// Tests make the next calls fail (true) or succeed again (false).
void setTransparencyRefusedForTest(bool refused);

// The kit's image for a transparent window's drawing: the picture with its mask as alpha (white
// transparent, black opaque; no mask: opaque).
QImage CGImageFromPicture(const Picture& picture);

// Clears the rectangle to full transparency, then draws the image scaled into it.
void DrawIntoTransparent(QPainter& g, const QRectF& rect, const QImage& image);

}
