/*
 * Composes one screen of equal square cells straight onto a picture, without a separate layout
 * step. It draws the background, works out the cell side and the block's offsets, then walks the
 * cells row by row, decoding each photo and moving show.index on. That index is the caller's, so
 * it carries the position from one screen to the next.
 */
#include "grids/GridBuild.h"

#include <QString>
#include <cmath>

#include "platform/Convert.h"
#include "platform/Graphics.h"
#include "platform/PhotoFile.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

platform::Picture GridBuild(GridShow& show)
{
    const ShowSettings& set = show.setup.settings;
    const int W = show.width(), H = show.height();
    if (W < 1 || H < 1) return {};
    Picture picture(W, H);
    if (!set.Background.isNull()) Graphics(picture).DrawPicture(set.Background, 0, 0);
    const int rows = show.Rows, columns = set.Columns;
    if (rows < 1 || columns < 1) return picture;
    // Rounding down keeps the rows within the space: 700 lines below the header in 3 rows give 233
    // each.
    const double K = std::floor(double(H - set.Header) / rows);
    const int side = whole(K);
    if (side < 1) return picture;
    const int left = whole((W - K * columns) / 2);
    const int top = set.Header + whole((H - set.Header - K * rows) / 2);
    const double s = set.Shrink * 0.01;
    const int last = int(show.files.size()) - 1;

    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Tested before the list is touched, so an empty list (last is -1) returns the
            // background alone.
            if (show.index < 0 || show.index > last) return picture;
            const platform::FolderItem& item = show.files[show.index];
            const platform::JpegDecoded photo =
                item.isNull() ? platform::JpegDecoded{}
                              : platform::decodeUpright(platform::readPhotoFile(QString::fromStdString(item.AbsolutePath())),
                                                        QSize(side, side));
            if (photo) {
                const int pw = photo.fullSize.width(), ph = photo.fullSize.height();
                int w, h;
                // The longer side gets the cell less its margin: with K 200 and Shrink 10, a 300 x
                // 200 photo becomes 180 x 120.
                if (ph < pw) {
                    w = std::max(1, whole(K - whole(K * s)));
                    h = std::max(1, whole((double(ph) / pw) * w));
                } else {
                    h = std::max(1, whole(K - whole(K * s)));
                    w = std::max(1, whole((double(pw) / ph) * h));
                }
                // A new cell's mask is opaque: the cell shows black around its photo.
                Picture cell(side, side);
                Graphics(cell).DrawPicture(photo.picture, whole((K - w) / 2), whole((K - h) / 2), w, h, 0, 0,
                                           photo.picture.width(), photo.picture.height());
                Graphics(picture).DrawPicture(cell, whole(left + K * (c - 1)), whole(top + K * (r - 1)));
            }
            show.index += 1;
            if (show.index > last) return picture;
        }
    }
    return picture;
}
