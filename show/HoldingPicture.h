#pragma once
#include <string_view>

#include "platform/Picture.h"

// The holding page: a black W x H picture with the built-in holding picture centred on it at its own
// size. Without the built-in picture it is plain black.
platform::Picture holdingPage(const platform::Picture& builtIn, int W, int H);

// A show's holding picture at W x H: the set's holding JPEG (decoded at the smallest DCT scale not
// below W x H) stretched over the whole screen, or,
// when the set has none or its bytes do not decode, the holding page centred on black. Bytes that
// do not decode are logged the first time they are met.
platform::Picture holdingPicture(std::string_view holdingJpeg, const platform::Picture& page, int W, int H);
