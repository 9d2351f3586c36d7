#pragma once
#include <string>
#include <string_view>

#include "platform/Picture.h"
#include "show/ShowSettings.h"

// The caption tag: a photo's file name as a picture with its own mask, in the set's caption font,
// size, styles and colour, as bare letters or on the text backing, fitted to a width.

// The sizes and places of one tag, from the font's ascent, line height and the text's width
// (whole pixels). The text picture is the caption at its natural size; the tag is what callers draw.
struct CaptionLayout {
    int pictureWidth = 0, pictureHeight = 0;   // the text picture: S + S/8 by H + H/2
    int baselineX = 0, baselineY = 0;          // where the text starts inside the text picture
    int tagWidth = 0, tagHeight = 0;
    int pictureX = 0;                          // the text picture's left inside a tag that fits
    bool shrunk = false;                       // the text picture was wider than the width
    bool beyondScreens = false;                // the text lies outside any screen the tag is centred on
};
CaptionLayout captionLayout(int ascent, int lineHeight, int textWidth, int width, std::string_view align);

// The caption text: the name, or without its last four characters (".jpg") when suffix is set.
std::string captionText(std::string_view name, bool dropSuffix);

// The face the caption asks for: "Verdana" for an empty name or the editor's "Select Font...".
std::string captionFont(std::string_view textFont);

// DrawText: the tag for a file name fitted to width. Reads Suffix, TextFont, TextSize (drawn at 300 at most), BoldVal,
// ItalicVal, UnderlineVal, CyanVal, MagentaVal, YellowVal, TextbackingVal and TextAlign of the
// settings. textBacking is the project's text backing picture; when it is missing the letters
// stand alone. The tag's mask is the TextTagMask callers draw it with. No picture for a width
// below 1; a text with no characters gives a wholly transparent tag. A width far beyond any screen
// gives only the tag's middle, as wide as the widest screen (see captionLayout).
platform::Picture DrawText(std::string_view text, int width, const ShowSettings& settings,
                           const platform::Picture& textBacking);
