/*
 * Composes one cell from an already decoded photo: the geometry comes from the full size, the
 * photo is framed into it, and the caption is drawn last so that it lies over the photo.
 */
#include "grids/MakeGridCell.h"

#include "grids/GridLayout.h"
#include "platform/Convert.h"
#include "platform/Graphics.h"
#include "show/CaptionTag.h"
#include "show/PhotoFrame.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

Picture MakeGridCell(std::string_view name, const Picture& photo, QSize fullSize, int cell, int RS, int LS,
                     const ScreenSetup& setup, int captionWidth)
{
    if (cell < 1 || photo.isNull()) return {};
    // Without a usable full size, the decoded picture's own proportions decide the fit.
    if (fullSize.width() < 1 || fullSize.height() < 1) fullSize = QSize(photo.width(), photo.height());
    const ShowSettings& set = setup.settings;
    const GridCellGeometry g =
        gridCellGeometry(cell, fullSize.width(), fullSize.height(), set.Shrink, set.DropShadow, RS, LS);

    Picture picture(cell, cell);
    Graphics::Mask(picture).FloodFill(0, 0, {255, 255, 255});
    framePhoto(picture, 0, 0, photo, g.x, g.y, g.w, g.h, set.DropShadow, setup.decorations);

    // The caption ends at the lower edge of a centred photo: with a cell of 400, a photo height of
    // 300 and a tag height of 20, its top is 50 + 280 = 330.
    if (set.FileName) {
        const Picture tag = DrawText(name, captionWidth < 0 ? g.w : captionWidth, set, setup.decorations.TextBacking);
        // Into the colour only, at the place of a centred photo even when the photo sits at an edge.
        if (!tag.isNull())
            Graphics(picture).DrawPicture(tag, whole(cell / 2.0 - tag.width() / 2.0),
                                          whole((cell - g.h) / 2.0 + (g.h - tag.height())));
    }
    return picture;
}
