#pragma once
#include <QImage>
#include <QString>
#include <vector>

// The project's own artwork, drawn with QPainter at build time. Nothing here is read from elsewhere.
namespace Artwork {

struct NamedPicture {
    QString fileName;   // as the program's picture accessors name it; the suffix picks JPEG or PNG
    QImage image;       // ARGB32 for PNG files (alpha kept), RGB32 for JPEG files
};

// Every project picture file of the resource folder.
std::vector<NamedPicture> projectPictures();

// The three pictures of the resource database: the About and splash backgrounds (shaped by their
// transparency) and the badge.
QImage aboutPicture();
QImage splashPicture();
QImage badgePicture();

// Shadow thickness of the mask pieces: the right strip's width and the lower strip's height.
inline constexpr int ShadowThickness = 20;

}
