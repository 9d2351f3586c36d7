#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string>

#include "platform/Graphics.h"
#include "platform/Picture.h"

// The pictures the settings editor (and the set-up wizard) make from the set being edited.

// The thumbnail of a stored picture: the JPEG bytes decoded, the longer side fitted to width, centred
// on a white width x width square whose mask is transparent outside the photo. height is not used
// (the thumbnails are square). No picture when the bytes do not decode or width is below 1.
platform::Picture ThumbResizeJPG(QByteArrayView bytes, int width, int height);

// The caption colour of the three colour sliders (percent of cyan, magenta, yellow).
platform::Colour captionColour(int cyan, int magenta, int yellow);

// The colour swatch: a picture of the given size filled with the caption colour.
platform::Picture colourSwatch(int cyan, int magenta, int yellow, int width, int height);

// What the caption preview reads of the editor's controls.
struct CaptionPreviewInput {
    bool dropSuffix = false;     // "Exclude Extension"
    std::string font;            // the font list's selected row
    int size = 24;
    bool bold = false, underline = false, italic = false;
    int cyan = 0, magenta = 0, yellow = 0;
    bool backing = true;         // "Use Black Backing"
    bool alignLeft = false;      // the alignment buttons' states: left wins, then right, else centred
    bool alignRight = false;
};

// The caption preview: the sample name's caption tag, built as a show builds it, placed unscaled in a
// width x height picture (centred vertically, by the alignment across, cut where it does not fit),
// transparent around it.
platform::Picture captionPreview(const CaptionPreviewInput& input, int width, int height,
                                 const platform::Picture& textBacking);

// A chosen picture file as the set keeps it: decoded at full size, turned upright by its EXIF
// orientation and encoded anew as a baseline JPEG at quality 100. Nothing (with the reason in
// error) when the file is no decodable JPEG.
std::optional<std::string> pictureBytesOfFile(const QString& path, std::string* error = nullptr);
