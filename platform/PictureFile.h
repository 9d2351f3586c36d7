#pragma once
#include <QString>

#include "platform/Picture.h"

namespace platform {

// The framework's image loader: a JPEG or PNG file (told apart by its first bytes, not its name) as a
// picture; a PNG's alpha becomes the mask, a JPEG is taken as stored (never turned by EXIF). No
// picture when the file is missing, unreadable or neither kind.
Picture openPicture(const QString& path);

}
