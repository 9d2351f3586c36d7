#pragma once
#include <QSize>
#include <string_view>

#include "platform/Picture.h"
#include "show/ScreenSetup.h"

// One photo's square cell of a grid screen, cell x cell with its mask: the photo fitted inside the
// shrink margin, plain or with its drop shadow, and its caption along the photo's lower edge.
// fullSize is the photo's size from its header (the photo may have been decoded smaller); name is
// the caption's text; captionWidth below 0 means the photo's drawn width. RS and LS are the shadow's
// thickness (deducted with or without shadows). Reads Shrink, DropShadow, FileName and the caption
// values of the settings.
platform::Picture MakeGridCell(std::string_view name, const platform::Picture& photo, QSize fullSize, int cell, int RS,
                               int LS, const ScreenSetup& setup, int captionWidth = -1);
