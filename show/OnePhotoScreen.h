#pragma once
#include <QSize>
#include <string>
#include <string_view>

#include "platform/Picture.h"
#include "show/ScreenSetup.h"

// One photo alone on the screen: header space, shrink margin, landscape rules, drop shadow,
// caption, background and the portrait turn. The feature screen composes the same way with other
// caption widths.

struct OnePhotoGeometry {
    int W = 0, H = 0;           // the composition, standing when the monitor does
    int A = 0;                  // available height
    int RS = 0, LS = 0;         // shadow thickness, deducted with or without shadows
    bool landscape = false;     // strictly wider than high
    int w = 0, h = 0;           // the photo as drawn
    int BW = 0, BH = 0;         // the photo box
    int x = 0, y = 0;           // the photo inside the box
    int boxX = 0, boxY = 0;     // the box on the screen
};

// pw, ph: the photo's full size (from its header, whatever size it was decoded at).
OnePhotoGeometry onePhotoGeometry(const ScreenSetup& setup, int pw, int ph);

// Who sizes the caption: the one-photo screen fits it to the photo, the feature screen to the box.
enum class CaptionRule { OnePhoto, Feature };

// The screen picture (the monitor's own size, turned for a portrait monitor; no mask) of a decoded
// photo whose full size is fullSize; the photo may have been decoded smaller. name is the file's
// name, the caption's text. No picture when the screen has no size or there is no photo.
platform::Picture composeOnePhoto(const platform::Picture& photo, QSize fullSize, std::string_view name,
                                  const ScreenSetup& setup, CaptionRule rule);

// The normal step of a one-photo show: the photo file decoded at the size it is drawn at and
// composed. No picture when the file is missing or does not decode completely; the caller keeps
// its screen and goes on.
platform::Picture OneUpGrid(const std::string& photoPath, const ScreenSetup& setup);

// The photo file decoded once, at no less than the size it is drawn at, turned upright by its EXIF
// orientation (a show restored at start-up lists the camera's own files) and composed by the rule;
// no picture (and a logged line) when it is missing or does not decode completely.
platform::Picture composeOnePhotoFile(const std::string& photoPath, const ScreenSetup& setup, CaptionRule rule);
