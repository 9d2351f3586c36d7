#pragma once
#include <QSize>
#include <string>

#include "platform/Picture.h"

// The values of one settings set as a running show keeps them: read from the settings database when
// the show starts, used by every composer until the show's window closes.
struct ShowSettings {
    int Shrink = 0;
    int Columns = 0;            // images per row; 0 until a set has been read
    int Rows = 0;
    bool FileName = false;      // caption with the photo's file name
    bool Suffix = false;        // caption keeps the extension
    bool Thumbnail = false;
    bool ThumbnailFolder = false;
    bool ThumbnailDovecrane = false;
    // The background decoded no larger than the screen it is stretched over needs (fitBackground);
    // none when the set has none or it does not decode.
    platform::Picture Background;
    std::string BackgroundJpeg;     // its JPEG bytes, kept to decode it again for another screen
    QSize BackgroundFor;            // the screen Background was decoded for
    int Header = 0;
    bool DropShadow = false;
    bool MaxLandscape = false;
    std::string TextFont;
    int TextSize = 0;
    bool Landscapefill = false;
    std::string HoldingImage;   // the holding picture's JPEG bytes, kept undecoded
    std::string TextAlign;
    int CyanVal = 0;
    int MagentaVal = 0;
    int YellowVal = 0;
    bool BoldVal = false;
    bool UnderlineVal = false;
    bool ItalicVal = false;
    bool TextbackingVal = false;
    bool FeaturePhoto = false;
};
