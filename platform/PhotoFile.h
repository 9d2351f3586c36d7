#pragma once
#include "platform/Jpeg.h"
#include "platform/LargeBlocks.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

namespace platform {

// The whole file read with ordinary reads. Never mapped: a file that another program rewrites or
// cuts short meanwhile gives other bytes (and so a failed decode), never a fault. Only a regular
// file is read (openRegularFile): a named pipe or a device named like a photo is refused at once.
std::optional<QByteArray> readFileBytes(const QString& path, std::string* error = nullptr);
// The same, in the thread's large blocks when it uses some (LargeBlocks).
std::optional<LargeBlocks::Bytes> readFileLarge(const QString& path, std::string* error = nullptr);

// A photo file read into memory once, with what its header and its EXIF block say.
struct PhotoFile {
    QByteArray bytes;
    QSize storedSize;     // the size in the header, as the pixels are stored
    int orientation = 1;  // EXIF orientation 1..8 of the main image
    std::string error;    // why there is no photo

    QSize uprightSize() const;
    explicit operator bool() const { return error.empty(); }
};

// No photo (with the reason) when the file cannot be read or has no JPEG header.
PhotoFile readPhotoFile(const QString& path);

// The photo decoded and turned upright by its orientation, ready to be drawn. With a valid box
// (upright terms) it may be decoded smaller, never below the photo fitted into the box. The
// result's fullSize is the upright full size, which every geometry rule uses.
JpegDecoded decodeUpright(const PhotoFile& photo, QSize box = {});

}
