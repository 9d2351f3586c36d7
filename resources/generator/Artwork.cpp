/*
 * Paints the program's pictures in code and hands them out as QImages. Painted pictures follow one
 * pattern: make an image, open a painter on it, draw from back to front, end the painter, return
 * the image; the shadow masks are computed pixel by pixel instead. Pictures with transparency are
 * painted in premultiplied ARGB and converted at the end, opaque ones directly in RGB32.
 * projectPictures pairs its results with file names, while the About, splash and badge pictures
 * are fetched one by one.
 */
#include "Artwork.h"

#include "editor/KeyboardLayout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>

namespace Artwork {

namespace {

const QColor Ink(0x1d, 0x23, 0x2c);        // the dark ground of the program's artwork
const QColor InkLight(0x3a, 0x45, 0x54);
const QColor Accent(0x2b, 0xb3, 0xc0);     // teal, the program's colour
const QColor AccentDark(0x17, 0x7c, 0x88);
const QColor Face(0xee, 0xef, 0xf1);       // a button face
const QColor FaceEdge(0x9a, 0xa1, 0xab);
const QColor Glyph(0x2e, 0x34, 0x3c);

// Gives a blank image to paint on. With alpha it is premultiplied, a format QPainter blends into
// quickly, so the result has to go through finished before it is handed out; without alpha a
// transparent fill turns into black, because RGB32 cannot hold transparency.
QImage canvas(int w, int h, bool alpha, QColor fill = Qt::transparent)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? fill : (fill.alpha() == 0 ? QColor(Qt::black) : fill));
    return img;
}

QImage finished(QImage img, bool alpha)
{
    return img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Sizes are in pixels, not points, so text fits its fixed rectangles whatever resolution the image
// reports. If the font is not installed Qt substitutes another, and the text widths change.
QFont sans(int pixelSize, bool bold = false, bool italic = false)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Render hints belong to one painter and start at Qt's defaults, so a new painter needs this call
// even on an image that was painted before.
void antialias(QPainter& p) { p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform); }

// ---- shadows -------------------------------------------------------------------------------
// Mask pieces: grey levels where black is opaque shadow and white lets the background through. The
// shade is darkest along the photo's edge and fades out; the strips start a little below (right
// strip) or right of (lower strip) the photo's corner, as a light from the upper left would cast them.

constexpr int StripLength = 256;
constexpr int ShadowDarkest = 60;   // mask level at the photo's edge

int fade(double t)   // t: 0 at the photo's edge, 1 at the outer edge
{
    // The clamp keeps distances past the outer edge at white: the far pixel of the corner piece
    // comes in at about 1.41 and is treated as 1.
    t = std::clamp(t, 0.0, 1.0);
    // The exponent below 1 makes the shade lighten quickly near the photo and slowly further out:
    // t = 0 gives 60, t = 0.5 gives 60 + 195 * 0.595 = 176, where a straight line would give about
    // 158, and t = 1 gives 255.
    return std::clamp(int(std::lround(ShadowDarkest + (255 - ShadowDarkest) * std::pow(t, 0.75))), 0, 255);
}

QImage rightShadowMask()
{
    QImage img(ShadowThickness, StripLength, QImage::Format_RGB32);
    const int lead = 10;   // rows at the top over which the shade comes in
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double across = double(x) / (ShadowThickness - 1);
            const double along = y < lead ? 1.0 - double(y) / lead : 0.0;
            // The lighter of the two levels wins: at x = 0, y = 5 the photo's edge alone would
            // give 60, but along is 0.5 there and lifts the pixel to 176. From row 10 on the
            // lead-in no longer matters.
            const int v = std::max(fade(across), fade(along));
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

QImage lowerShadowMask()
{
    // The matrix swaps x and y, so the 20 by 256 strip becomes 256 by 20: the dark edge moves from
    // the left to the top, and the lead-in from the top to the left.
    return rightShadowMask().transformed(QTransform(0, 1, 1, 0, 0, 0));   // mirrored over the diagonal
}

QImage cornerShadowMask()
{
    QImage img(ShadowThickness, ShadowThickness, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Distance is measured from the upper left pixel, so the shade fades in a quarter
            // circle, and the top row and left column run through the same levels as a strip does
            // across its width.
            const int v = fade(std::hypot(double(x), double(y)) / (ShadowThickness - 1));
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

// The mask is used just for its size; the colour is flat, since the shape of the shadow lies in
// the mask.
QImage shadowColour(const QImage& maskPartner)
{
    QImage img(maskPartner.size(), QImage::Format_RGB32);
    img.fill(QColor(0x0c, 0x0d, 0x10));
    return img;
}

// ---- caption backing and holding page --------------------------------------------------------

QImage textBacking()
{
    QImage img = canvas(256, 64, true);
    QPainter p(&img);
    antialias(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(QRectF(0, 0, 256, 64), 14, 14);
    p.end();
    return finished(img, true);
}

void drawMark(QPainter& p, QPointF centre, double radius)
{
    // The program's mark: three photos fanned out, each a white print with a coloured picture.
    p.save();
    // From here the mark's centre is the origin, so the sizes below need no offset; the
    // surrounding save and restore give the caller back its own transform, pen and brush.
    p.translate(centre);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(0xe4, 0x5b, 0x6a), QColor(0xf2, 0xa6, 0x3b), Accent};
    const double w = radius * 1.3, h = radius * 1.0, border = radius * 0.08;
    for (int i = 0; i < 3; ++i) {
        p.save();
        // Side prints move out by 0.28 of the radius and the middle one is lifted a little; with
        // radius 70 the shifts are -19.6, 0 and 19.6 across. Later prints cover earlier ones, so
        // the right one lies on top.
        p.translate((i - 1) * radius * 0.28, (i == 1 ? -radius * 0.08 : 0));
        // Gives -16, 0 and 16 degrees. The turn comes after the shift, so a print turns about its
        // own centre.
        p.rotate(-16 + 16 * i);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(QRectF(-w / 2 + 2, -h / 2 + 3, w, h), border, border);
        p.setBrush(QColor(0xf7, 0xf8, 0xf9));
        p.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), border, border);
        p.setBrush(colours[i]);
        p.drawRect(QRectF(-w / 2 + border, -h / 2 + border, w - 2 * border, h - 2 * border));
        p.restore();
    }
    p.restore();
}

QImage holdingPage()
{
    const int w = 800, h = 450;
    QImage img = canvas(w, h, true);
    QPainter p(&img);
    antialias(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, InkLight);
    g.setColorAt(1, Ink);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, w, h), 24, 24);
    drawMark(p, QPointF(w / 2.0, 150), 70);
    p.setPen(Qt::white);
    p.setFont(sans(54, true));
    p.drawText(QRectF(0, 240, w, 70), Qt::AlignCenter, "Pellucarte");
    p.setPen(QColor(0xc8, 0xd0, 0xda));
    p.setFont(sans(24));
    p.drawText(QRectF(0, 320, w, 40), Qt::AlignCenter, "The show starts with the first photo.");
    p.end();
    return finished(img, true);
}

QImage splashBackdrop()
{
    // Painted without alpha and filled to its corners, unlike the rounded splash card of the same
    // size, as it is stored as JPEG.
    QImage img(419, 420, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    QLinearGradient g(0, 0, 0, 420);
    g.setColorAt(0, InkLight);
    g.setColorAt(1, Ink);
    p.fillRect(img.rect(), g);
    drawMark(p, QPointF(209.5, 170), 80);
    p.end();
    return img;
}

QImage noPreview()
{
    QImage img(350, 219, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    p.fillRect(img.rect(), QColor(0x24, 0x29, 0x31));
    p.setPen(QPen(QColor(0x4a, 0x53, 0x60), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(10, 10, 330, 199));
    p.setPen(QColor(0x8c, 0x96, 0xa3));
    p.setFont(sans(22, true));
    p.drawText(QRectF(0, 80, 350, 34), Qt::AlignCenter, "No Preview");
    p.setFont(sans(13));
    p.drawText(QRectF(0, 116, 350, 24), Qt::AlignCenter, "The show's screens appear here");
    p.end();
    return img;
}

// ---- operator window buttons -----------------------------------------------------------------

QImage glyphPicture(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage img = canvas(w, h, true);
    QPainter p(&img);
    antialias(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Glyph);
    // The callback runs at once, inside this call, with no pen and the glyph colour as brush
    // already set; it must leave the painter open.
    draw(p);
    p.end();
    return finished(img, true);
}

// The flat side spans the full height at one end of the box and the tip lies halfway down the
// other: triangle(1.5, 0.5, 10, 11, true) has its tip at (11.5, 6).
QPolygonF triangle(double left, double top, double w, double h, bool pointsRight)
{
    if (pointsRight) return QPolygonF({QPointF(left, top), QPointF(left + w, top + h / 2), QPointF(left, top + h)});
    return QPolygonF({QPointF(left + w, top), QPointF(left, top + h / 2), QPointF(left + w, top + h)});
}

QImage playButton() { return glyphPicture(12, 12, [](QPainter& p) { p.drawPolygon(triangle(1.5, 0.5, 10, 11, true)); }); }

QImage pauseButton()
{
    return glyphPicture(12, 12, [](QPainter& p) {
        p.drawRect(QRectF(2, 0.5, 3, 11));
        p.drawRect(QRectF(7, 0.5, 3, 11));
    });
}

QImage stepButton(bool next)
{
    return glyphPicture(20, 12, [next](QPainter& p) {
        // The two triangles fill x 1 to 10 and 10 to 19. The flag turns them and also swaps which
        // is drawn first, so the two buttons mirror each other.
        p.drawPolygon(triangle(next ? 1 : 10, 0.5, 9, 11, next));
        p.drawPolygon(triangle(next ? 10 : 1, 0.5, 9, 11, next));
    });
}

// A whole button face for the JPEG icons, which carry no transparency: a light face with an edge,
// or a dark pressed face for the "on" state.
void buttonFace(QPainter& p, QSize size, bool pressed)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, pressed ? InkLight : QColor(0xfb, 0xfb, 0xfc));
    g.setColorAt(1, pressed ? Ink : Face);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(pressed ? Ink : FaceEdge);
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel line in the middle of the outermost pixels, where
    // antialiasing keeps it sharp. The edge pen and empty brush stay set afterwards, so callers
    // set what they need before drawing on the face.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
}

QImage widthToggle(bool expand)
{
    QImage img(25, 19, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    buttonFace(p, img.size(), false);
    p.setPen(Qt::NoPen);
    p.setBrush(Glyph);
    // Two panels side by side; the arrow says whether the second one opens or closes.
    p.drawRect(QRectF(4, 5, 2, 9));
    // Shaft and head share the centre line y = 9.5. When expanding, the head overlaps the shaft by
    // one pixel, from 14 to 15, so no seam shows.
    if (expand) {
        p.drawRect(QRectF(8, 8.5, 7, 2));
        p.drawPolygon(triangle(14, 5, 6, 9, true));
    } else {
        p.drawRect(QRectF(14, 8.5, 7, 2));
        p.drawPolygon(triangle(8, 5, 6, 9, false));
    }
    p.end();
    return img;
}

// ---- editor and wizard -----------------------------------------------------------------------

QImage keyboardPicture()
{
    using namespace KeyboardLayout;
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    p.fillRect(img.rect(), QColor(0x2a, 0x2e, 0x35));
    // Key positions and characters come from the layout's own zone list, so a change there moves
    // the drawn keys with it.
    for (const KeyZone& z : zones()) {
        const QRectF key(z.left + 1.5, z.top + 1.5, z.width - 3, KeyHeight - 3);
        QLinearGradient g(key.topLeft(), key.bottomLeft());
        const bool special = z.action != KeyAction::Type || z.plain == u' ';
        g.setColorAt(0, special ? QColor(0xd5, 0xd9, 0xde) : QColor(0xfa, 0xfa, 0xfb));
        g.setColorAt(1, special ? QColor(0xb8, 0xbe, 0xc6) : QColor(0xe3, 0xe6, 0xea));
        p.setPen(QPen(QColor(0x12, 0x14, 0x18), 1));
        p.setBrush(g);
        p.drawRoundedRect(key, 5, 5);
        p.setPen(Glyph);
        const QRectF inner = key.adjusted(5, 3, -5, -3);
        switch (z.action) {
        case KeyAction::Type: {
            if (z.plain == u' ') break;
            const QString plain(QChar(z.plain)), shifted(QChar(z.shifted));
            // A letter key shows its shifted form alone; other typing keys show the shifted
            // character above the plain one.
            if (QChar(z.plain).isLetter()) {
                p.setFont(sans(18, true));
                p.drawText(inner, Qt::AlignCenter, shifted);
            } else {
                p.setFont(sans(14));
                p.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, shifted);
                p.setFont(sans(16, true));
                p.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, plain);
            }
            break;
        }
        case KeyAction::Backspace:
            p.setFont(sans(13));
            p.drawText(inner, Qt::AlignCenter, QString::fromUtf8("\u2190 delete"));
            break;
        case KeyAction::Shift:
            p.setFont(sans(13));
            p.drawText(inner, Qt::AlignCenter, QString::fromUtf8("\u21e7 shift"));
            break;
        case KeyAction::Close:
            p.setFont(sans(13, true));
            // A Close key is labelled by its row: Done in row 3, Close keyboard in another row.
            p.drawText(inner, Qt::AlignCenter, z.row == 3 ? "Done" : "Close keyboard");
            break;
        }
    }
    p.end();
    return img;
}

QImage keyboardIcon()
{
    QImage img(29, 13, QImage::Format_RGB32);
    QPainter p(&img);
    buttonFace(p, img.size(), false);
    p.setPen(Qt::NoPen);
    p.setBrush(Glyph);
    // No antialiasing is set here, so the tiny blocks keep hard edges. The second row sits one
    // pixel further right, like the staggered rows of a real keyboard.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 7; ++col) p.drawRect(QRect(4 + col * 3 + row, 3 + row * 3, 2, 2));
    p.drawRect(QRect(8, 9, 13, 2));
    p.end();
    return img;
}

QImage largeSilhouette()
{
    QImage img(600, 600, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(0xe4, 0xe8, 0xec));
    g.setColorAt(1, QColor(0xc9, 0xcf, 0xd6));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8f, 0x98, 0xa3));
    p.drawEllipse(QPointF(300, 225), 95, 110);
    QPainterPath shoulders;
    shoulders.moveTo(90, 600);
    // The two curves mirror each other about x = 300 and meet at (300, 360) with level control
    // points, so the shoulder line has no kink.
    shoulders.cubicTo(100, 420, 200, 360, 300, 360);
    shoulders.cubicTo(400, 360, 500, 420, 510, 600);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.end();
    return img;
}

QImage removeButton(bool over)
{
    QImage img = canvas(14, 14, true);
    QPainter p(&img);
    antialias(p);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(0xd6, 0x3a, 0x3a) : QColor(0x8a, 0x92, 0x9c));
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
    p.end();
    return finished(img, true);
}

QImage styleToggle(const QString& letter, bool bold, bool italic, bool underline, bool on)
{
    QImage img(25, 20, QImage::Format_RGB32);
    QPainter p(&img);
    antialias(p);
    buttonFace(p, img.size(), on);
    QFont f("DejaVu Serif");
    f.setPixelSize(14);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    // The pressed face is dark, so the letter must turn white to stay readable.
    p.setPen(on ? Qt::white : Glyph);
    p.drawText(QRectF(0, 0, 25, 20), Qt::AlignCenter, letter);
    p.end();
    return img;
}

QImage alignToggle(Qt::Alignment side, bool on)
{
    QImage img(25, 20, QImage::Format_RGB32);
    QPainter p(&img);
    buttonFace(p, img.size(), on);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(Qt::white) : Glyph);
    const int widths[] = {15, 10, 13, 8};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        // The lines lie between x 5 and 20: a width of 10 starts at 5 on the left, at 20 - 10 = 10
        // on the right, and at (25 - 10) / 2 = 7 in the middle, where integer division drops the
        // half.
        const int left = side == Qt::AlignLeft ? 5 : side == Qt::AlignRight ? 20 - w : (25 - w) / 2;
        p.drawRect(QRect(left, 4 + i * 3, w, 2));
    }
    p.end();
    return img;
}

QImage stepIndicator(int step, bool current)
{
    QImage img = canvas(25, 25, true);
    QPainter p(&img);
    antialias(p);
    p.setPen(current ? QPen(AccentDark, 1) : QPen(FaceEdge, 1));
    p.setBrush(current ? Accent : Face);
    // The outline is one pixel wide and runs 0.5 inside the image, so it just fits without being
    // cut off.
    p.drawEllipse(QRectF(0.5, 0.5, 24, 24));
    p.setPen(current ? QColor(Qt::white) : Glyph);
    p.setFont(sans(14, true));
    p.drawText(QRectF(0, 0, 25, 25), Qt::AlignCenter, QString::number(step));
    p.end();
    return finished(img, true);
}

QImage wizardPicture()
{
    QImage img = canvas(128, 119, true);
    QPainter p(&img);
    antialias(p);
    // A monitor showing a landscape photo, with a second photo coming in: what the wizard sets up.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(6, 10, 116, 76), 6, 6);
    p.drawRect(QRectF(56, 86, 16, 14));
    p.drawRoundedRect(QRectF(36, 100, 56, 8), 3, 3);
    const QRectF screen(12, 16, 104, 64);
    QLinearGradient sky(screen.topLeft(), screen.bottomLeft());
    sky.setColorAt(0, QColor(0x8f, 0xd3, 0xe8));
    sky.setColorAt(1, QColor(0xdf, 0xf3, 0xf7));
    p.setBrush(sky);
    p.drawRect(screen);
    p.setBrush(QColor(0xf2, 0xc1, 0x3b));
    p.drawEllipse(QPointF(92, 32), 8, 8);
    p.setBrush(AccentDark);
    // Both hills stand on y = 80, the lower edge of the screen, and stay within its width of 12 to
    // 116; nothing clips them, so their points must keep to it.
    p.drawPolygon(QPolygonF({QPointF(12, 80), QPointF(44, 44), QPointF(70, 80)}));
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({QPointF(46, 80), QPointF(78, 50), QPointF(116, 80)}));
    // The incoming photo is drawn last, about its own origin, since the shift and turn are not
    // undone and would move whatever followed.
    p.translate(98, 80);
    p.rotate(12);
    p.setBrush(Qt::white);
    p.setPen(QPen(FaceEdge, 1));
    p.drawRect(QRectF(-14, -12, 28, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe4, 0x5b, 0x6a));
    p.drawRect(QRectF(-11, -9, 22, 14));
    p.end();
    return finished(img, true);
}

// ---- About, splash and badge -----------------------------------------------------------------

// A card with rounded corners: the shaped window shows the desk through the corners, and the
// antialiased edge is partly transparent. The card reaches every edge, since the windows' labels do.
QImage card(const QColor& top, const QColor& bottom)
{
    const int w = 419, h = 420;
    QImage img = canvas(w, h, true);
    QPainter p(&img);
    antialias(p);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, w, h), 30, 30);
    p.end();
    // Returned still premultiplied, so the About and splash functions can paint on it before they
    // call finished.
    return img;
}

}   // namespace

QImage aboutPicture()
{
    QImage img = card(InkLight, Ink);
    QPainter p(&img);
    antialias(p);
    drawMark(p, QPointF(209.5, 110), 62);
    p.setPen(Qt::white);
    p.setFont(sans(40, true));
    p.drawText(QRectF(0, 190, 419, 56), Qt::AlignCenter, "Pellucarte");
    p.setPen(QColor(0xc8, 0xd0, 0xda));
    p.setFont(sans(15));
    p.drawText(QRectF(0, 246, 419, 26), Qt::AlignCenter, "Photos from a folder, live on screen");
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(24, 306), QPointF(395, 306));
    p.end();
    return finished(img, true);
}

QImage splashPicture()
{
    QImage img = card(QColor(0x20, 0x5e, 0x6a), Ink);
    QPainter p(&img);
    antialias(p);
    drawMark(p, QPointF(209.5, 150), 84);
    p.setPen(Qt::white);
    p.setFont(sans(46, true));
    p.drawText(QRectF(0, 250, 419, 64), Qt::AlignCenter, "Pellucarte");
    p.setPen(QColor(0xd7, 0xe6, 0xea));
    p.setFont(sans(16));
    p.drawText(QRectF(0, 314, 419, 28), Qt::AlignCenter, "Slideshows that keep up with the camera");
    p.end();
    return finished(img, true);
}

QImage badgePicture()
{
    QImage img = canvas(128, 128, true);
    QPainter p(&img);
    antialias(p);
    // The gradient's centre lies up and left of the disc's centre at (64, 64), which puts the
    // highlight there; 80 pixels out it is fully dark, reached at the disc's lower right rim.
    QRadialGradient g(QPointF(52, 46), 80);
    g.setColorAt(0, Accent);
    g.setColorAt(1, AccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 120, 120));
    p.setPen(Qt::white);
    p.setFont(sans(72, true));
    p.drawText(QRectF(0, 0, 128, 128), Qt::AlignCenter, "P");
    p.end();
    return finished(img, true);
}

// File names here have to match those the program asks for: the generator's main stops when a
// listed name was not drawn, and it picks the format by suffix.
std::vector<NamedPicture> projectPictures()
{
    const QImage right = rightShadowMask(), lower = lowerShadowMask(), corner = cornerShadowMask();
    std::vector<NamedPicture> out = {
        {"RightShadow.jpg", right},
        {"LowerShadow.jpg", lower},
        {"CornerShadow.jpg", corner},
        {"TheShadowRight.jpg", shadowColour(right)},
        {"TheShadowLower.jpg", shadowColour(lower)},
        {"TheShadowCorner.jpg", shadowColour(corner)},
        {"Text-Backing.png", textBacking()},
        {"Pellucarte-Holding-Page.png", holdingPage()},
        {"splashscreen.jpg", splashBackdrop()},
        {"Pellucarte_No_Preview.jpg", noPreview()},
        {"Pause_Btn.png", pauseButton()},
        {"Play_Btn.png", playButton()},
        {"Next_Btn.png", stepButton(true)},
        {"Prev_Btn.png", stepButton(false)},
        {"Expand.jpg", widthToggle(true)},
        {"Contract.jpg", widthToggle(false)},
        {"keyboard.jpg", keyboardPicture()},
        {"keyboard_Icon.jpg", keyboardIcon()},
        {"Large-Silhouette.jpg", largeSilhouette()},
        {"RemoveBtn.png", removeButton(false)},
        {"RemoveBtn_Over.png", removeButton(true)},
        {"bold_off_icon.jpg", styleToggle("B", true, false, false, false)},
        {"bold_on_icon.jpg", styleToggle("B", true, false, false, true)},
        {"italic_off_icon.jpg", styleToggle("I", false, true, false, false)},
        {"italic_on_icon.jpg", styleToggle("I", false, true, false, true)},
        {"underline_off_icon.jpg", styleToggle("U", false, false, true, false)},
        {"underline_on_icon.jpg", styleToggle("U", false, false, true, true)},
        {"left_align_icon.jpg", alignToggle(Qt::AlignLeft, false)},
        {"left_align_on_icon.jpg", alignToggle(Qt::AlignLeft, true)},
        {"center_align_icon.jpg", alignToggle(Qt::AlignHCenter, false)},
        {"center_align_on_icon.jpg", alignToggle(Qt::AlignHCenter, true)},
        {"right_align_icon.jpg", alignToggle(Qt::AlignRight, false)},
        {"right_align_on_icon.jpg", alignToggle(Qt::AlignRight, true)},
        {"pellucarte_wizard_window.png", wizardPicture()},
    };
    // Adds two pictures for each of steps 1 to 4: 1.png is the plain indicator and 1a.png the one
    // for the current step.
    for (int step = 1; step <= 4; ++step) {
        out.push_back({QString("%1.png").arg(step), stepIndicator(step, false)});
        out.push_back({QString("%1a.png").arg(step), stepIndicator(step, true)});
    }
    return out;
}

}
