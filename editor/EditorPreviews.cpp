/*
 * Builds pictures in memory for the editor: a square thumbnail of a JPEG, a colour swatch, a
 * caption sample, and the re-encoded bytes of a chosen photo. The functions share no state;
 * colourSwatch takes its fill from captionColour, and captionPreview measures the caption first to
 * decide how wide a tag to ask DrawText for. Where a mask is painted here, white means transparent
 * and black means opaque.
 */
#include "editor/EditorPreviews.h"

#include <algorithm>

#include "platform/Convert.h"
#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "show/CaptionTag.h"

using platform::Graphics;
using platform::Picture;
using platform::whole;

Picture ThumbResizeJPG(QByteArrayView bytes, int width, int /*height*/)
{
    if (width < 1 || bytes.isEmpty()) return {};
    platform::JpegDecodeOptions options;
    options.scale.box = QSize(width, width);
    const platform::JpegDecoded decoded = platform::decodeJpeg(bytes, options);
    if (!decoded) return {};
    // Proportions come from the header's size, whatever scale the decode used.
    const double w0 = decoded.fullSize.width(), h0 = decoded.fullSize.height();
    // The longer side takes the full width and the other follows the proportions. With width 120
    // and a 4000 x 3000 photo, tw is 120, th is 90, x is 0 and y is 15.
    int tw = width, th = width;
    if (h0 < w0)
        th = whole(width * (h0 / w0));
    else
        tw = whole(width * (w0 / h0));
    // A very elongated picture still keeps a one-pixel band.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    const int x = th < tw ? 0 : whole((width - tw) / 2.0);
    const int y = th < tw ? whole((width - th) / 2.0) : 0;

    Picture thumb(width, width);
    Graphics g(thumb);
    g.ForeColor = platform::RGB(255, 255, 255);
    g.FillRect(0, 0, width, width);
    const Picture& photo = decoded.picture;
    // The source rectangle uses the decoded picture's own size, because the decode may have been
    // scaled and then differs from fullSize.
    g.DrawPicture(photo, x, y, tw, th, 0, 0, photo.width(), photo.height());
    Graphics m = Graphics::Mask(thumb);
    m.ForeColor = platform::RGB(255, 255, 255);
    m.FillRect(0, 0, width, width);
    m.ForeColor = platform::RGB(0, 0, 0);
    // Must use the same rectangle as DrawPicture above, or the mask would cut into the photo or
    // show some of the white square.
    m.FillRect(x, y, tw, th);
    return thumb;
}

platform::Colour captionColour(int cyan, int magenta, int yellow)
{
    // The sliders count in percent while CMY takes fractions, so 50 becomes 0.5.
    return platform::CMY(cyan * 0.01, magenta * 0.01, yellow * 0.01);
}

Picture colourSwatch(int cyan, int magenta, int yellow, int width, int height)
{
    Picture swatch(width, height);
    if (swatch.isNull()) return swatch;
    Graphics g(swatch);
    g.ForeColor = captionColour(cyan, magenta, yellow);
    g.FillRect(0, 0, width, height);
    return swatch;
}

std::optional<std::string> pictureBytesOfFile(const QString& path, std::string* error)
{
    // Stored upright: whatever shows it later has no EXIF to go by.
    const platform::JpegDecoded decoded = platform::decodeUpright(platform::readPhotoFile(path));
    if (!decoded) {
        if (error) *error = decoded.error;
        return std::nullopt;
    }
    // Passing error on lets the encoder give its own reason; empty bytes are taken as failure.
    QByteArray bytes = platform::encodeJpeg(decoded.picture.image(), 100, error);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes.toStdString();
}

Picture captionPreview(const CaptionPreviewInput& in, int width, int height, const Picture& textBacking)
{
    Picture preview(width, height);
    if (preview.isNull()) return preview;
    Graphics clear = Graphics::Mask(preview);
    clear.ForeColor = platform::RGB(255, 255, 255);
    clear.FillRect(0, 0, width, height);

    // The inputs are put into a ShowSettings because captionText, captionLayout and DrawText work
    // from its values.
    ShowSettings caption;
    caption.Suffix = in.dropSuffix;
    caption.TextFont = in.font;
    caption.TextSize = in.size;
    caption.BoldVal = in.bold;
    caption.UnderlineVal = in.underline;
    caption.ItalicVal = in.italic;
    caption.CyanVal = in.cyan;
    caption.MagentaVal = in.magenta;
    caption.YellowVal = in.yellow;
    caption.TextbackingVal = in.backing;
    caption.TextAlign = in.alignLeft ? "Left" : in.alignRight ? "Right" : "Center";

    const std::string sample = "Sample_123.jpg";
    // This one-pixel picture is never shown; it gives a Graphics on which the font can be measured
    // before the tag's size is known.
    Picture scratch(1, 1);
    Graphics measure(scratch);
    measure.TextFont = captionFont(caption.TextFont);
    measure.TextSize = caption.TextSize;
    measure.Bold = caption.BoldVal;
    measure.Italic = caption.ItalicVal;
    measure.Underline = caption.UnderlineVal;
    const std::string text = captionText(sample, caption.Suffix);
    const CaptionLayout natural = captionLayout(measure.TextAscent(), measure.TextHeight(),
                                                whole(measure.StringWidth(text)), width, caption.TextAlign);
    // A tag at least as wide as its text is never scaled: it fits the canvas and is placed inside
    // by the alignment, or it is wider and the canvas cuts it.
    const bool fits = natural.pictureWidth <= width;
    const Picture tag = DrawText(sample, fits ? width : natural.pictureWidth, caption, textBacking);
    if (tag.isNull()) return preview;
    int x = 0;
    // A negative x pushes the overhang off the canvas. A tag 500 wide on a canvas 400 wide gets
    // -100 for Right and -50 for Center, while Left stays at 0 and loses its right end.
    if (!fits && caption.TextAlign == "Right") x = width - tag.width();
    else if (!fits && caption.TextAlign == "Center") x = whole(width / 2.0 - tag.width() / 2.0);
    const int y = whole(height / 2.0 - tag.height() / 2.0);

    Picture colour = tag;
    // Colour and mask are copied in two separate steps at the same x and y, so the colours go over
    // without the tag's mask taking part.
    colour.clearMask();
    Graphics(preview).DrawPicture(colour, x, y);
    Graphics::Mask(preview).DrawPicture(tag.hasMask() ? tag.maskPicture() : Picture(tag.width(), tag.height()), x, y);
    return preview;
}
