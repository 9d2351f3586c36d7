#include "show/CaptionTag.h"

#include <QString>
#include <algorithm>

#include "platform/Convert.h"
#include "platform/Graphics.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

namespace {

const platform::Colour kWhite{255, 255, 255};
const platform::Colour kBlack{0, 0, 0};

// The editor's largest caption size. A stored size above it is drawn at it: the text picture grows
// with the square of the size, and a damaged row could ask for gigabytes.
constexpr int kLargestCaptionSize = 300;

void setFont(Graphics& g, const ShowSettings& s)
{
    g.TextFont = captionFont(s.TextFont);
    g.TextSize = std::min(s.TextSize, kLargestCaptionSize);
    g.Bold = s.BoldVal;
    g.Italic = s.ItalicVal;
    g.Underline = s.UnderlineVal;
}

// No monitor is wider (the X server's limit); a tag is never centred in anything wider.
constexpr int kWidestScreen = 1 << 15;

// A new picture with a wholly transparent mask.
Picture transparent(int w, int h)
{
    Picture p(w, h);
    if (!p.isNull()) Graphics::Mask(p).FloodFill(0, 0, kWhite);
    return p;
}

}

CaptionLayout captionLayout(int ascent, int lineHeight, int textWidth, int width, std::string_view align)
{
    CaptionLayout l;
    const double S = textWidth, H = lineHeight;
    l.pictureWidth = whole(S + S / 8);
    l.pictureHeight = whole(H + H / 2);
    l.baselineX = whole(l.pictureWidth / 2.0 - S / 2);
    l.baselineY = whole(ascent + H / 4);
    const double W = width;
    if (l.pictureWidth <= width) {
        l.tagWidth = width;
        l.tagHeight = l.pictureHeight;
        const bool right = platform::sameText(align, "Right"), left = platform::sameText(align, "Left");
        // A header or shrink of any size can ask for a width far beyond any screen. Every tag is
        // centred in a screen or in a cell of one, so only its middle can show: it is narrowed to
        // that, keeping the width's parity so that the text lands on the same pixels. Text at either
        // end of such a width lies beyond every screen.
        if (width > 2LL * (kWidestScreen + l.pictureWidth)) {
            const int narrowed = std::max(kWidestScreen, l.pictureWidth) + 1;
            l.tagWidth = narrowed + ((width - narrowed) & 1);
            l.beyondScreens = right || left;
        }
        if (right)
            l.pictureX = l.tagWidth - l.pictureWidth;
        else if (left)
            l.pictureX = 0;
        else
            l.pictureX = whole(l.tagWidth / 2.0 - l.pictureWidth / 2.0);
        return l;
    }
    l.shrunk = true;
    const double pw = l.pictureWidth, ph = l.pictureHeight;
    if (ph < pw) {
        l.tagWidth = width;
        l.tagHeight = whole(W * (ph / pw));
    } else {
        l.tagWidth = whole(W * (pw / ph));
        l.tagHeight = width;
    }
    // A very long caption in a narrow width still gets a picture.
    l.tagWidth = std::max(l.tagWidth, 1);
    l.tagHeight = std::max(l.tagHeight, 1);
    return l;
}

std::string captionText(std::string_view name, bool dropSuffix)
{
    if (!dropSuffix) return std::string(name);
    const std::u32string chars = QString::fromUtf8(name.data(), qsizetype(name.size())).toStdU32String();
    if (chars.size() <= 4) return {};
    return QString::fromStdU32String(chars.substr(0, chars.size() - 4)).toStdString();
}

std::string captionFont(std::string_view textFont)
{
    if (textFont.empty() || platform::sameText(textFont, "Select Font...")) return "Verdana";
    return std::string(textFont);
}

Picture DrawText(std::string_view text, int width, const ShowSettings& settings, const Picture& textBacking)
{
    if (width < 1) return {};
    const std::string caption = captionText(text, settings.Suffix);
    const platform::Colour colour =
        platform::CMY(settings.CyanVal * 0.01, settings.MagentaVal * 0.01, settings.YellowVal * 0.01);

    Picture scratch(1, 1);
    Graphics measure(scratch);
    setFont(measure, settings);
    const CaptionLayout l = captionLayout(measure.TextAscent(), measure.TextHeight(),
                                          whole(measure.StringWidth(caption)), width, settings.TextAlign);

    if (l.beyondScreens) return transparent(l.tagWidth, l.tagHeight);
    // The text picture; nothing to draw when the text has no width.
    Picture textPicture = transparent(l.pictureWidth, l.pictureHeight);
    if (textPicture.isNull()) return transparent(l.shrunk ? width : l.tagWidth, std::max(l.pictureHeight, 1));
    Graphics g(textPicture);
    setFont(g, settings);
    g.ForeColor = colour;
    const bool backed = settings.TextbackingVal && !textBacking.isNull();
    if (backed) {
        g.DrawPicture(textBacking, 0, 0, l.pictureWidth, l.pictureHeight, 0, 0, textBacking.width(), textBacking.height());
        Picture backingMask = textBacking.hasMask() ? textBacking.maskPicture() : Picture(textBacking.width(), textBacking.height());
        Graphics::Mask(textPicture).DrawPicture(backingMask, 0, 0, l.pictureWidth, l.pictureHeight, 0, 0,
                                          backingMask.width(), backingMask.height());
    } else {
        // Hidden by the mask except under the letters, whose soft edges then keep the text colour.
        g.FillRect(0, 0, l.pictureWidth, l.pictureHeight);
    }
    g.DrawString(caption, l.baselineX, l.baselineY);
    Graphics m = Graphics::Mask(textPicture);
    setFont(m, settings);
    m.ForeColor = kBlack;
    m.DrawString(caption, l.baselineX, l.baselineY);

    // Colour and mask are copied plane by plane: the tag is transparent where the text picture does
    // not reach, so nothing under the text picture may show through its soft edges.
    const Picture textMask = textPicture.maskPicture();
    Picture textColour = textPicture;
    textColour.clearMask();
    if (!l.shrunk) {
        Picture tag = transparent(l.tagWidth, l.tagHeight);
        Graphics(tag).DrawPicture(textColour, l.pictureX, 0);
        Graphics::Mask(tag).DrawPicture(textMask, l.pictureX, 0);
        return tag;
    }
    Picture tag(l.tagWidth, l.tagHeight);
    Graphics(tag).DrawPicture(textColour, 0, 0, l.tagWidth, l.tagHeight, 0, 0, l.pictureWidth, l.pictureHeight);
    Graphics::Mask(tag).DrawPicture(textMask, 0, 0, l.tagWidth, l.tagHeight, 0, 0, l.pictureWidth, l.pictureHeight);
    return tag;
}
