#pragma once
#include <string>

#include "platform/Picture.h"
#include "show/ScreenSetup.h"

// The feature screen of a new arrival: its photo alone, composed as on the one-photo screen, with
// the caption fitted to the photo box (a third of it for a plain box without the landscape fill).
// Taking the arrival off the show's new-arrival list is the caller's; this only composes.
// No picture when the file is missing or does not decode completely: the caller drops the arrival.
platform::Picture FeatureScreen(const std::string& photoPath, const ScreenSetup& setup);
