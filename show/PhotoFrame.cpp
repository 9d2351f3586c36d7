/*
 * Builds a framed photo in two layers of one box picture: the mask, where black is opaque, and the
 * colours shown through it. The thickness functions also feed onePhotoGeometry, so the room
 * reserved there matches the strips drawn here.
 */
#include "show/PhotoFrame.h"

#include "platform/Graphics.h"

using platform::Graphics;
using platform::Picture;

int rightShadowWidth(const ScreenDecorations& d) { return d.RightShadow.isNull() ? 0 : d.RightShadow.width(); }
int lowerShadowHeight(const ScreenDecorations& d) { return d.LowerShadow.isNull() ? 0 : d.LowerShadow.height(); }

void framePhoto(Picture& box, int dx, int dy, const Picture& photo, int x, int y, int w, int h, bool shadow,
                const ScreenDecorations& d)
{
    if (box.isNull()) return;
    Graphics mask = Graphics::Mask(box);
    Graphics colour(box);
    mask.ForeColor = {0, 0, 0};
    auto intoMask = [&](const Picture& piece, int px, int py, int pw, int ph) {
        if (!piece.isNull()) mask.DrawPicture(piece, px + dx, py + dy, pw, ph, 0, 0, piece.width(), piece.height());
    };
    // A visible piece takes its mask partner's size as its source rectangle.
    auto intoColour = [&](const Picture& piece, const Picture& partner, int px, int py, int pw, int ph) {
        // Without its mask partner a visible piece is skipped, since the partner gives the source
        // size.
        if (!piece.isNull() && !partner.isNull())
            colour.DrawPicture(piece, px + dx, py + dy, pw, ph, 0, 0, partner.width(), partner.height());
    };
    if (shadow) {
        const int RS = rightShadowWidth(d), LS = lowerShadowHeight(d);
        const Picture& corner = d.CornerShadow;
        // Blackens photo and shadow area together, then the grey pieces overwrite the strips, so
        // this fill must come first. For a 400 x 300 photo with RS 8 and LS 6 it covers 408 x 306;
        // the right piece is stretched to 8 x 300, the lower to 400 x 6, and the corner keeps its
        // own size.
        mask.FillRect(x + dx, y + dy, w + RS, h + LS);
        intoMask(d.RightShadow, x + w, y, RS, h);
        intoMask(d.LowerShadow, x, y + h, w, LS);
        intoMask(corner, x + w, y + h, corner.width(), corner.height());
        intoColour(d.TheShadowRight, d.RightShadow, x + w, y, RS, h);
        intoColour(d.TheShadowLower, d.LowerShadow, x, y + h, w, LS);
        intoColour(d.TheShadowCorner, corner, x + w, y + h, corner.width(), corner.height());
    } else {
        mask.FillRect(x + dx, y + dy, w, h);
    }
    if (!photo.isNull()) colour.DrawPicture(photo, x + dx, y + dy, w, h, 0, 0, photo.width(), photo.height());
}
