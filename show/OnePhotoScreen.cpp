#include "show/OnePhotoScreen.h"

#include <QFileInfo>
#include <QRect>
#include <algorithm>

#include "platform/Convert.h"
#include "platform/Graphics.h"
#include "platform/PhotoFile.h"
#include "platform/Turn.h"
#include "show/CaptionTag.h"
#include "show/PhotoFrame.h"
#include "show/SkippedPhotos.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

OnePhotoGeometry onePhotoGeometry(const ScreenSetup& setup, int pw, int ph)
{
    const ShowSettings& set = setup.settings;
    const ScreenDecorations& deco = setup.decorations;
    OnePhotoGeometry g;
    g.W = setup.portrait ? setup.screenHeight : setup.screenWidth;
    g.H = setup.portrait ? setup.screenWidth : setup.screenHeight;
    const double s = set.Shrink * 0.01;
    const double W = g.W, H = g.H;

    // In doubles, each result saturated by whole(): a typed header of any size cannot overflow.
    g.A = whole((H - set.Header) - whole(H * s));
    if (g.A < 150) g.A = 150;
    const double A = g.A;
    g.RS = rightShadowWidth(deco);
    g.LS = lowerShadowHeight(deco);

    g.landscape = ph < pw;
    const double ratioHW = double(ph) / pw, ratioWH = double(pw) / ph;
    // A standing screen is narrower than the height the photo box is sized from: the box takes the
    // screen's width, and no photo is drawn wider than the screen holds with its margin and shadow,
    // so every photo shows whole. The landscape fill crops on purpose and keeps its size.
    const bool standing = g.W < g.H;
    const int side = standing ? std::min(g.A, g.W) : g.A;
    bool widthBound = false;
    if (g.landscape && set.MaxLandscape && set.Landscapefill) {
        g.h = whole(W - whole(W * s) - g.LS);
        g.w = whole(g.h * ratioWH);
        g.BW = g.w;
        g.BH = g.W;
    } else {
        if (g.landscape && !set.MaxLandscape) {
            g.w = whole(side - whole(side * s) - g.RS);
            g.h = whole(g.w * ratioHW);
        } else {
            g.h = whole(A - whole(A * s) - g.LS);
            g.w = whole(g.h * ratioWH);
        }
        if (const int widest = whole(W - whole(W * s) - g.RS); standing && g.w > widest) {
            g.w = widest;
            g.h = whole(g.w * ratioHW);
            widthBound = true;
        }
        g.BW = g.landscape && set.MaxLandscape ? g.w : side;
        g.BH = g.A;
    }
    // A stored shrink of 100 or more would leave nothing to draw.
    g.w = std::max(g.w, 1);
    g.h = std::max(g.h, 1);
    g.BW = std::max(g.BW, 1);
    g.BH = std::max(g.BH, 1);

    const double BW = g.BW, BH = g.BH;
    // A photo as wide as the standing screen allows has its shadow's room at the right, as a
    // landscape one has.
    if (set.DropShadow && (g.h < g.w || widthBound)) {
        g.x = set.Shrink == 0 ? 0 : whole((BW - g.w) / 2);
        g.y = whole((BH - g.h) / 2);
    } else if (set.DropShadow) {
        g.x = whole((BW - g.w) / 2);
        g.y = set.Shrink == 0 ? 0 : whole((BH - g.h) / 2);
    } else {
        g.x = whole((BW - g.w) / 2);
        g.y = whole((BH - g.h) / 2);
    }
    g.boxX = whole((W - BW) / 2);
    g.boxY = whole((H - BH) / 2 + set.Header / 2.0);
    // A typed header or a stored shrink of any size.
    for (int* v : {&g.A, &g.w, &g.h, &g.BW, &g.BH, &g.x, &g.y, &g.boxX, &g.boxY})
        *v = std::clamp(*v, -kFarBeyondAnyScreen, kFarBeyondAnyScreen);
    return g;
}

namespace {

const platform::Colour kWhite{255, 255, 255};

// The photo box drawn straight into the part of it that lies on the screen: box coordinates are
// shifted by the box's hidden top-left, so a box far larger than the screen costs no more than the
// screen.
class PhotoBox {
public:
    PhotoBox(const OnePhotoGeometry& g)
        : visible_(QRect(g.boxX, g.boxY, g.BW, g.BH) & QRect(0, 0, g.W, g.H)),
          dx_(g.boxX - visible_.x()), dy_(g.boxY - visible_.y())
    {
        if (!visible_.isEmpty()) picture_ = Picture(visible_.width(), visible_.height());
        if (!picture_.isNull()) Graphics::Mask(picture_).FloodFill(0, 0, kWhite);
    }
    bool shows() const { return !picture_.isNull(); }

    void frame(const Picture& photo, const OnePhotoGeometry& g, bool shadow, const ScreenDecorations& d)
    {
        framePhoto(picture_, dx_, dy_, photo, g.x, g.y, g.w, g.h, shadow, d);
    }
    void draw(const Picture& source, int x, int y, int w, int h, int sw, int sh)
    {
        if (!source.isNull()) Graphics(picture_).DrawPicture(source, x + dx_, y + dy_, w, h, 0, 0, sw, sh);
    }
    void onto(Picture& screen) const { Graphics(screen).DrawPicture(picture_, visible_.x(), visible_.y()); }

private:
    QRect visible_;
    int dx_, dy_;
    Picture picture_;
};

}

Picture composeOnePhoto(const Picture& photo, QSize fullSize, std::string_view name, const ScreenSetup& setup,
                        CaptionRule rule)
{
    if (photo.isNull() || setup.screenWidth < 1 || setup.screenHeight < 1) return {};
    if (fullSize.width() < 1 || fullSize.height() < 1) fullSize = QSize(photo.width(), photo.height());
    const ShowSettings& set = setup.settings;
    const ScreenDecorations& deco = setup.decorations;
    const OnePhotoGeometry g = onePhotoGeometry(setup, fullSize.width(), fullSize.height());

    PhotoBox box(g);
    if (box.shows()) box.frame(photo, g, set.DropShadow, deco);

    // Which width the caption is fitted to, and whether it goes into the box or to the screen's
    // bottom. With the landscape fill the caption is only at the bottom, shadows or not; only the
    // plain box fits a landscape photo's caption to the screen's width.
    Picture tag;
    if (set.FileName) {
        int width;
        if (rule == CaptionRule::OnePhoto)
            width = set.Landscapefill && g.landscape && !set.DropShadow ? g.W : g.w;
        else
            width = !set.DropShadow && !set.Landscapefill ? whole(g.BW / 3.0) : g.BW;
        tag = DrawText(name, width, set, deco.TextBacking);
    }
    if (!tag.isNull() && !set.Landscapefill && box.shows()) {
        const double BW = g.BW, BH = g.BH;
        box.draw(tag, whole(BW / 2 - tag.width() / 2.0), whole((BH - g.h) / 2 + (g.h - tag.height())), tag.width(),
                 tag.height(), tag.width(), tag.height());
    }

    Picture screen(g.W, g.H);
    if (!set.Background.isNull())
        Graphics(screen).DrawPicture(set.Background, 0, 0, g.W, g.H, 0, 0, set.Background.width(), set.Background.height());
    box.onto(screen);
    if (!tag.isNull() && set.Landscapefill)
        Graphics(screen).DrawPicture(tag, whole(g.W / 2.0 - tag.width() / 2.0), g.H - tag.height());
    return setup.portrait ? platform::turnClockwise(screen) : screen;
}

Picture composeOnePhotoFile(const std::string& photoPath, const ScreenSetup& setup, CaptionRule rule)
{
    const QString path = QString::fromStdString(photoPath);
    // Read once: the header's size and orientation give the geometry, the same bytes the picture.
    const platform::PhotoFile photo = platform::readPhotoFile(path);
    if (!photo) {
        logSkippedPhoto(path, photo.error);
        return {};
    }
    const QSize upright = photo.uprightSize();
    const OnePhotoGeometry g = onePhotoGeometry(setup, upright.width(), upright.height());
    const platform::JpegDecoded decoded = platform::decodeUpright(photo, QSize(g.w, g.h));
    if (!decoded) {
        logSkippedPhoto(path, decoded.error);
        return {};
    }
    return composeOnePhoto(decoded.picture, decoded.fullSize, QFileInfo(path).fileName().toStdString(), setup, rule);
}

Picture OneUpGrid(const std::string& photoPath, const ScreenSetup& setup)
{
    return composeOnePhotoFile(photoPath, setup, CaptionRule::OnePhoto);
}
