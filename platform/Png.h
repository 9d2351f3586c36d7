#pragma once
#include <string>
#include <string_view>

#include "platform/Picture.h"

namespace platform {

// PNG bytes to a picture, without gamma correction; an alpha channel (or a transparency chunk)
// becomes the mask (alpha 255 -> mask 0, opaque). Damaged, truncated or non-PNG bytes give no picture.
Picture decodePng(std::string_view bytes);

// A picture as PNG bytes, its mask written as alpha; empty for no picture.
std::string encodePng(const Picture& picture);
// The same written to a file; false when it cannot be written.
bool writePng(const Picture& picture, const std::string& path);

}
