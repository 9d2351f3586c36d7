/*
 * Gives a window the outline of a picture. A derived class calls copyPicture first, which fills
 * Pic, and then InitSplash, which sizes and places the window from Pic and asks for transparency.
 * Only when that is granted does cg get an image, and Event_Paint chooses its path by cg alone.
 */
#include "shell/ShapedPictureWindow.h"

#include <QPainter>

#include "BuildSettings.h"
#include "platform/Control.h"
#include "platform/Convert.h"
#include "platform/DialogOwner.h"
#include "platform/Graphics.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/Transparency.h"

ShapedPictureWindow::ShapedPictureWindow() : platform::Window(Kind::PlainBox)
{
    setTitle("");
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setBounds(Left(), Top(), 419, 420);
}

void ShapedPictureWindow::copyPicture(const platform::Picture& source)
{
    // Pic stays as it was, and while it is null InitSplash leaves the window's size and place
    // alone.
    if (source.isNull()) return;
    platform::Picture copy(source.width(), source.height());
    platform::Graphics(copy).DrawPicture(source, 0, 0);
    // A source without a mask is opaque all over, and so is the copy.
    const platform::Picture shape = source.maskPicture();
    if (shape.isNull()) copy.mask(true);
    else platform::Graphics::Mask(copy).DrawPicture(shape, 0, 0);
    Pic = copy;
}

void ShapedPictureWindow::InitSplash()
{
    if (Pic.isNull()) return;
    // Across the operator's screen (the main one until the operator window opens), at its top:
    // never over a show on another monitor.
    const platform::ScreenRect screen = platform::DialogOwnerScreen();
    // A picture 600 wide on a screen 1920 wide starts 660 from the screen's left edge; one wider
    // than the screen starts left of it.
    const int left = screen.Left + platform::whole((screen.Width - Pic.width()) / 2.0);
    setBounds(left, screen.Top, Pic.width(), Pic.height());
    // 0 means refused. Returning here keeps cg null, which sends Event_Paint down the rectangular
    // path at the size already set.
    if (platform::MakeWindowTransparent(this) == 0) {
        platform::MsgBox("Couldn't make window transparent");
        return;
    }
    cg = platform::CGImageFromPicture(Pic);
}

void ShapedPictureWindow::Event_Paint(QPainter& g)
{
    if (!cg.isNull()) {
        platform::DrawIntoTransparent(g, QRectF(0, 0, g.device()->width(), g.device()->height()), cg);
        return;
    }
    // The backdrop goes first so that the picture lies over it.
    if (!backdrop_.isNull()) g.drawImage(0, 0, platform::drawableImage(backdrop_));
    if (!Pic.isNull()) g.drawImage(0, 0, platform::drawableImage(Pic));
}

platform::Label* ShapedPictureWindow::addLabel(const std::string& name, int left, int top, int width, int height,
                                               const std::string& text, platform::Label::Align align, int size)
{
    auto* label = new platform::Label(content(), name, left, top, width, height, text);
    label->setTextColor(Qt::white);
    label->setAlignment(align);
    label->setTextSize(size);
    return label;
}

std::string VersionLine()
{
    return std::string("Version ") + BuildSettings::ShortVersion + " Build " + std::to_string(BuildSettings::BuildNumber);
}
