#pragma once
#include <QByteArrayView>
#include <QString>

namespace platform {

// The EXIF orientation (tag 274) of the main image, read from IFD0 only (never from the thumbnail's
// IFD1). 1..8; 1 when there is no EXIF block, no orientation in IFD0, or a value outside 1..8.
int exifOrientationOfFile(const QString& path);
// From the bytes of a whole JPEG file.
int exifOrientationOfJpeg(QByteArrayView jpeg);
// From the payload of an APP1 segment ("Exif\0\0" followed by the TIFF block), as the JPEG
// decoder keeps it.
int exifOrientationOfSegment(QByteArrayView segment);

}
