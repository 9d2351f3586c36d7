#pragma once
#include <string>
#include <string_view>

#include "platform/Picture.h"

class QFont;
class QImage;

namespace platform {

// An opaque colour. The framework's colour functions take an alpha argument where 0 means opaque;
// every colour the program makes is opaque, so there is none here.
struct Colour {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Red, green and blue 0..255 (clamped).
Colour RGB(int r, int g, int b);
// Cyan, magenta and yellow as fractions 0..1 (clamped): red = 1 - cyan of full intensity, and so on,
// rounded to the nearest 8-bit step.
Colour CMY(double cyan, double magenta, double yellow);

// The drawing context of one plane of a picture: the colour plane, or the mask (see Mask()), where a
// colour draws as its grey level (black = opaque, white = transparent).
// Drawing a picture always goes through that picture's own mask and never touches the target's mask.
// The target picture must outlive the context.
class Graphics {
public:
    explicit Graphics(Picture& target);
    // The context of the target's mask, creating the mask (all opaque) when it has none yet.
    static Graphics Mask(Picture& target);

    int Width() const;
    int Height() const;

    Colour ForeColor;           // black by default
    std::string TextFont;       // empty: the default face
    int TextSize = 0;           // points at 72 dpi, i.e. pixels; 0 or less: 12
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    // [x, x+w) x [y, y+h) in ForeColor, clipped to the picture.
    void FillRect(int x, int y, int w, int h);
    // A 1-px outline covering exactly columns x..x+w-1 and rows y..y+h-1.
    void DrawRect(int x, int y, int w, int h);
    // Fills the 4-connected region of the colour found at (x, y) with the given colour.
    void FloodFill(int x, int y, Colour colour);

    // The whole source at its own size with its top left at (x, y).
    void DrawPicture(const Picture& source, int x, int y);
    // The source rectangle stretched onto the destination rectangle, ignoring proportions.
    void DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

    // Text measures in the current font settings.
    int TextAscent() const;
    int TextHeight() const;     // the line height
    double StringWidth(std::string_view text) const;
    // The text in ForeColor with its baseline starting at (x, y).
    void DrawString(std::string_view text, int x, int y);

private:
    Graphics(Picture& target, bool mask);
    QImage& plane();
    QFont font() const;

    Picture* target_;
    bool mask_;
};

}
