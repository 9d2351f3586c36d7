// A show restored at start-up lists the camera's own files, and the editor's pickers take them too:
// wherever a photo is drawn or kept, it stands as the camera was held, for all eight EXIF
// orientations, and its geometry is that of the upright photo.
#include "editor/EditorPreviews.h"
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "platform/Jpeg.h"
#include "show/FeatureScreen.h"
#include "show/OnePhotoScreen.h"

#include "support/JpegFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Upright, the photo is twice as wide as high.
constexpr int kUprightW = 160, kUprightH = 80;

// The smallest rectangle holding every pixel that is not black: the photo on a black screen.
QRect photoArea(const QImage& screen)
{
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if (std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) > 80) area |= QRect(x, y, 1, 1);
    }
    return area;
}

ShowSettings plainSettings(int columns)
{
    ShowSettings s;
    s.Columns = columns;
    s.Shrink = 0;
    return s;
}

const ScreenDecorations kNoDecorations;

QImage gridScreen(const QString& path, int columns, platform::Picture (*grid)(GridShow&))
{
    const ShowSettings settings = plainSettings(columns);
    const ScreenSetup setup {settings, kNoDecorations, 640, 480, false};
    const std::vector<platform::FolderItem> files {platform::FolderItem(path.toStdString())};
    int index = 0, rows = 1;
    GridShow show {files, index, rows, setup};
    return grid(show).image();
}

QImage screenOf(const QString& path, platform::Picture (*compose)(const std::string&, const ScreenSetup&))
{
    const ShowSettings settings = plainSettings(1);
    return compose(path.toStdString(), {settings, kNoDecorations, 640, 480, false}).image();
}

struct Reader {
    const char* name;
    std::function<QImage(const QString& path)> picture;
    bool wholePicture;   // gives the photo itself rather than a screen with the photo on it
};

const Reader kReaders[] = {
    {"one-photo screen", [](const QString& p) { return screenOf(p, OneUpGrid); }, false},
    {"feature screen", [](const QString& p) { return screenOf(p, FeatureScreen); }, false},
    {"two-per-row grid", [](const QString& p) { return gridScreen(p, 2, TwoUpGrid); }, false},
    {"three-per-row grid", [](const QString& p) { return gridScreen(p, 3, AddRowGrid); }, false},
    {"picker",
     [](const QString& p) {
         const std::optional<std::string> bytes = pictureBytesOfFile(p);
         return bytes ? platform::decodeJpeg(QByteArrayView(bytes->data(), qsizetype(bytes->size()))).picture.image() : QImage();
     },
     true},
};

class UprightPhotos : public ::testing::TestWithParam<int> {};

}

TEST_P(UprightPhotos, EveryReaderDrawsThePhotoAsTheCameraWasHeld)
{
    const int orientation = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG_0001.JPG");
    ASSERT_TRUE(fixtures::writeFile(path, fixtures::orientedPhoto(kUprightW, kUprightH, orientation)));
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const QImage image = reader.picture(path);
        ASSERT_FALSE(image.isNull());
        const QRect area = reader.wholePicture ? image.rect() : photoArea(image);
        if (reader.wholePicture) EXPECT_EQ(image.size(), QSize(kUprightW, kUprightH));
        // Twice as wide as high, give or take the edge pixels that JPEG blurs.
        EXPECT_NEAR(area.width(), 2 * area.height(), 4) << area.width() << " x " << area.height();
        EXPECT_EQ(fixtures::uprightProblem(image, area), "");
    }
}

INSTANTIATE_TEST_SUITE_P(AllEight, UprightPhotos, ::testing::Range(1, 9),
                         [](const auto& info) { return "Orientation" + std::to_string(info.param); });
