#pragma once
#include <QWidget>
#include <string>
#include <string_view>

#include "platform/Control.h"
#include "platform/Picture.h"

// What a control shows, read the same way for every kind, so that one table of expected values
// can describe a whole window.
namespace testsupport {

// The control of that name under root, or null.
platform::Control* findControl(const QWidget* root, std::string_view name);

// Its caption, text or selected row ("" for a kind that shows no text).
std::string shownText(const platform::Control* c);

// A bevel button's icon or a canvas's backdrop; null for other kinds.
const platform::Picture* shownPicture(const platform::Control* c);

// The project picture of that accessor name (a test failure and no picture for an unknown name).
const platform::Picture& projectPicture(std::string_view name);

// Both hold a picture with the same pixels.
bool samePicture(const platform::Picture& a, const platform::Picture& b);

// User text as it reads on screen: the framework's line ends (CR) as line breaks.
std::string asShown(std::string_view text);

}
