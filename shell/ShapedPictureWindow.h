#pragma once
#include <QImage>
#include <string>

#include "platform/Label.h"
#include "platform/Picture.h"
#include "platform/Window.h"

// What the splash and About windows share: a frameless box that takes the shape of a picture. The
// window copies its source picture with the picture's mask, takes the picture's size, centres
// itself across the top of the operator's screen (the main screen before the operator window
// opens) and turns transparent, so that only the picture's opaque pixels are seen. When
// transparency is refused, the window stays a rectangle of the picture's size and paints the
// picture over its backdrop; without a picture it keeps its layout size.
class ShapedPictureWindow : public platform::Window {
public:
    // The kit's image drawn by the transparent paint path; null without one.
    QImage cg;
    // The window's own copy of the source picture; null when the source was none.
    platform::Picture Pic;

    // Sizes, centres and makes the window transparent (see above).
    void InitSplash();

    void Event_Paint(QPainter& g) override;

protected:
    ShapedPictureWindow();

    // The picture copy of the window's Open: a new picture with the source drawn in and the source's
    // mask drawn into its mask.
    void copyPicture(const platform::Picture& source);

    // A white label in the system font, as both windows use for their lines.
    platform::Label* addLabel(const std::string& name, int left, int top, int width, int height,
                              const std::string& text, platform::Label::Align align, int size);

    // Drawn under the picture on the rectangular paths; none for the About window.
    platform::Picture backdrop_;
};

// "Version " + the short version + " Build " + the build number.
std::string VersionLine();
