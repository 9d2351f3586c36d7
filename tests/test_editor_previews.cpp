#include "editor/EditorPreviews.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/JpegFixtures.h"

namespace {

const int kOpaque = 0, kClear = 255;

int maskAt(const platform::Picture& p, int x, int y) { return qGray(p.mask().pixel(x, y)); }

TEST(ThumbResizeJPG, FitsTheLongerSideAndCentresWithClearBands)
{
    struct Case { int w, h; QRect photo; } cases[] = {
        {400, 300, QRect(0, 7, 55, 41)},     // landscape: bands above and below
        {300, 400, QRect(7, 0, 41, 55)},     // portrait: bands left and right
        {120, 120, QRect(0, 0, 55, 55)},     // square fills it all
        {2000, 20, QRect(0, 27, 55, 1)},     // a band of one pixel, never none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const QByteArray jpeg = fixtures::makeJpeg(fixtures::flat(c.w, c.h, QColor(200, 30, 30)));
        const platform::Picture t = ThumbResizeJPG(jpeg, 55, 55);
        ASSERT_FALSE(t.isNull());
        ASSERT_EQ(t.width(), 55);
        ASSERT_EQ(t.height(), 55);
        ASSERT_TRUE(t.hasMask());
        for (int y = 0; y < 55; ++y)
            for (int x = 0; x < 55; ++x) {
                const bool inside = c.photo.contains(x, y);
                ASSERT_EQ(maskAt(t, x, y), inside ? kOpaque : kClear) << x << "," << y;
                if (!inside) ASSERT_EQ(t.image().pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        EXPECT_TRUE(fixtures::near(QColor(t.image().pixel(c.photo.center())), QColor(200, 30, 30)));
    }
}

TEST(ThumbResizeJPG, HeightArgumentChangesNothing)
{
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::quadrants(64, 48, Qt::red, Qt::green, Qt::blue, Qt::white));
    const platform::Picture a = ThumbResizeJPG(jpeg.toStdString(), 55, 55);
    const platform::Picture b = ThumbResizeJPG(jpeg, 55, 3);
    EXPECT_EQ(a.image(), b.image());
    EXPECT_EQ(a.mask(), b.mask());
}

TEST(ThumbResizeJPG, BytesThatDoNotDecodeGiveNoThumbnail)
{
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::flat(40, 30, Qt::red));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    fixtures::flat(40, 30, Qt::red).save(&buffer, "PNG");
    const QByteArray cases[] = {QByteArray(), png, jpeg.left(jpeg.size() / 2), QByteArray("not a picture")};
    for (const QByteArray& bytes : cases) EXPECT_TRUE(ThumbResizeJPG(bytes, 55, 55).isNull()) << bytes.size();
    EXPECT_TRUE(ThumbResizeJPG(jpeg, 0, 55).isNull());
}

TEST(CaptionColour, CyanMagentaYellowPercentages)
{
    struct Case { int c, m, y; platform::Colour rgb; } cases[] = {
        {0, 0, 0, {255, 255, 255}},
        {100, 0, 0, {0, 255, 255}},
        {0, 100, 0, {255, 0, 255}},
        {0, 0, 100, {255, 255, 0}},
        {100, 100, 100, {0, 0, 0}},
        {20, 40, 60, {204, 153, 102}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionColour(c.c, c.m, c.y), c.rgb) << c.c << "/" << c.m << "/" << c.y;
        const platform::Picture swatch = colourSwatch(c.c, c.m, c.y, 107, 30);
        ASSERT_EQ(swatch.width(), 107);
        ASSERT_EQ(swatch.height(), 30);
        EXPECT_EQ(swatch.image().pixel(0, 0), qRgb(c.rgb.r, c.rgb.g, c.rgb.b));
        EXPECT_EQ(swatch.image().pixel(106, 29), qRgb(c.rgb.r, c.rgb.g, c.rgb.b));
    }
}

TEST(PictureBytesOfFile, KeepsAJpegAsANewFullSizeEncodingAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString progressive = dir.filePath("stage.jpg");
    ASSERT_TRUE(fixtures::writeFile(progressive, fixtures::makeJpeg(fixtures::flat(90, 60, Qt::blue),
                                                                    fixtures::JpegKind::Progressive)));
    const QString png = dir.filePath("fake.jpg");
    ASSERT_TRUE(fixtures::flat(90, 60, Qt::blue).save(png, "PNG"));
    const QString truncated = dir.filePath("half.jpg");
    const QByteArray whole = fixtures::makeJpeg(fixtures::flat(90, 60, Qt::blue));
    ASSERT_TRUE(fixtures::writeFile(truncated, whole.left(whole.size() / 2)));

    std::string error;
    const auto bytes = pictureBytesOfFile(progressive, &error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_NE(*bytes, fixtures::readFile(progressive).toStdString());
    EXPECT_NE(bytes->find("\xFF\xC0"), std::string::npos);   // baseline frame
    const QImage back = QImage::fromData(QByteArray::fromStdString(*bytes), "JPEG");
    EXPECT_EQ(back.size(), QSize(90, 60));

    for (const QString& bad : {png, truncated, dir.filePath("missing.jpg")}) {
        error.clear();
        EXPECT_FALSE(pictureBytesOfFile(bad, &error).has_value()) << bad.toStdString();
        EXPECT_FALSE(error.empty()) << bad.toStdString();
    }
}

}
