/*
 * Composes each preview off screen: letterBox works out the rectangle, letterBoxed scales the
 * picture into it on a black buffer, and drawPreview puts the finished buffer on the canvas.
 */
#include "operator/PreviewLetterBox.h"

#include "platform/Canvas.h"
#include "platform/Convert.h"
#include "platform/Graphics.h"

using platform::whole;

LetterBox letterBox(int pw, int ph, int cw, int ch)
{
    LetterBox box;
    if (pw <= 0 || ph <= 0) return box;
    // A 1600 x 800 picture on a 200 x 150 canvas gets w 200 and h 100; a square one takes the
    // other branch.
    if (ph < pw) {
        box.w = cw;
        box.h = whole(static_cast<double>(ph) / pw * cw);
    } else {
        box.h = ch;
        box.w = whole(static_cast<double>(pw) / ph * ch);
    }
    box.x = whole((cw - box.w) / 2.0);
    // Goes negative when the box is taller than the canvas: h 180 on 100 gives -40.
    box.y = whole((ch - box.h) / 2.0);
    return box;
}

platform::Picture letterBoxed(const platform::Picture& picture, int cw, int ch)
{
    platform::Picture buffer(cw, ch);
    if (buffer.isNull()) return buffer;
    platform::Graphics g(buffer);
    g.FloodFill(0, 0, platform::RGB(0, 0, 0));
    if (picture.isNull()) return buffer;
    const LetterBox box = letterBox(picture.width(), picture.height(), cw, ch);
    if (box.w > 0 && box.h > 0)
        g.DrawPicture(picture, box.x, box.y, box.w, box.h, 0, 0, picture.width(), picture.height());
    return buffer;
}

void drawPreview(platform::Canvas& canvas, const platform::Picture& picture)
{
    canvas.DrawPicture(letterBoxed(picture, canvas.width(), canvas.height()), 0, 0);
}
