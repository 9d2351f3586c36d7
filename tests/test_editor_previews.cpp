/*
 * Checks the pictures an editor shows before anything is saved: photo thumbnails, colour swatches,
 * the bytes kept for a chosen picture file, and the caption preview. Results are read pixel by
 * pixel from a Picture's image and its mask, where dark means opaque. The caption tests measure
 * the opaque area with opaqueBox and opaqueCount instead of comparing with stored pictures, so
 * they don't depend on the exact shape of the letters. Inputs are generated in memory or in a
 * temporary folder.
 */
#include "editor/EditorPreviews.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/JpegFixtures.h"

namespace {

// Mask levels: black lets the picture show, white hides it.
const int kOpaque = 0, kClear = 255;

int maskAt(const platform::Picture& p, int x, int y) { return qGray(p.mask().pixel(x, y)); }

TEST(ThumbResizeJPG, FitsTheLongerSideAndCentresWithClearBands)
{
    // The longer side becomes 55 and the other follows in proportion: 400 x 300 gives 55 * 300 /
    // 400 = 41 rows, with (55 - 41) / 2 = 7 clear rows above. For 2000 x 20 the height would be
    // 0.55, which must still leave one row, at (55 - 1) / 2 = 27.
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
                // Clear pixels must be white as well, so the bands look the same to code that
                // draws the image without its mask.
                if (!inside) ASSERT_EQ(t.image().pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        // JPEG is lossy, so the colour can only be compared within a tolerance.
        EXPECT_TRUE(fixtures::near(QColor(t.image().pixel(c.photo.center())), QColor(200, 30, 30)));
    }
}

TEST(ThumbResizeJPG, HeightArgumentChangesNothing)
{
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::quadrants(64, 48, Qt::red, Qt::green, Qt::blue, Qt::white));
    // The first call passes a std::string and the second a QByteArray, so both ways of handing
    // over the bytes must also agree.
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
    // The PNG is a sound picture but not a JPEG, and the halved JPEG has a valid start. Both must
    // give a null Picture, as empty bytes do.
    const QByteArray cases[] = {QByteArray(), png, jpeg.left(jpeg.size() / 2), QByteArray("not a picture")};
    for (const QByteArray& bytes : cases) EXPECT_TRUE(ThumbResizeJPG(bytes, 55, 55).isNull()) << bytes.size();
    EXPECT_TRUE(ThumbResizeJPG(jpeg, 0, 55).isNull());
}

TEST(CaptionColour, CyanMagentaYellowPercentages)
{
    // Each channel is 255 * (100 - percentage) / 100, so 20, 40 and 60 give 204, 153 and 102.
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
        // The last pixel is checked along with the first, so a fill that stops one short of 107 x
        // 30 fails.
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
    // Saved as PNG under a .jpg name, so the file has to be judged by its content and not by its
    // extension.
    ASSERT_TRUE(fixtures::flat(90, 60, Qt::blue).save(png, "PNG"));
    const QString truncated = dir.filePath("half.jpg");
    const QByteArray whole = fixtures::makeJpeg(fixtures::flat(90, 60, Qt::blue));
    ASSERT_TRUE(fixtures::writeFile(truncated, whole.left(whole.size() / 2)));

    std::string error;
    const auto bytes = pictureBytesOfFile(progressive, &error);
    ASSERT_TRUE(bytes.has_value()) << error;
    // Different bytes show that the file was encoded again and not copied. The source is
    // progressive, while the result must hold a baseline frame at the same 90 x 60 size.
    EXPECT_NE(*bytes, fixtures::readFile(progressive).toStdString());
    EXPECT_NE(bytes->find("\xFF\xC0"), std::string::npos);   // baseline frame
    const QImage back = QImage::fromData(QByteArray::fromStdString(*bytes), "JPEG");
    EXPECT_EQ(back.size(), QSize(90, 60));

    for (const QString& bad : {png, truncated, dir.filePath("missing.jpg")}) {
        // Cleared in every round, so that a message left by the previous file cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(pictureBytesOfFile(bad, &error).has_value()) << bad.toStdString();
        EXPECT_FALSE(error.empty()) << bad.toStdString();
    }
}

}

namespace {

// Columns and rows where the preview is opaque at all.
QRect opaqueBox(const platform::Picture& p)
{
    // Starts null, so uniting it with the first opaque pixel gives just that pixel, and it stays
    // empty when nothing is opaque.
    QRect box;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qGray(p.mask().pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

int opaqueCount(const platform::Picture& p)
{
    // Adds the result of the comparison, 1 or 0, for every pixel. Below 128 means more opaque than
    // clear, so soft letter edges are counted by the same rule as in opaqueBox.
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += qGray(p.mask().pixel(x, y)) < 128;
    return n;
}

platform::Picture backing()
{
    platform::Picture b(40, 20);   // a black plate, opaque all over
    return b;
}

TEST(CaptionPreview, PlacesTheTagByTheAlignmentButtonsAndCentresItVertically)
{
    // With both buttons down, left wins; with neither, the tag is centred.
    struct Case { bool left, right; const char* where; } cases[] = {
        {true, false, "left"}, {false, true, "right"}, {false, false, "centre"}, {true, true, "left"},
    };
    for (const Case& c : cases) {
        CaptionPreviewInput in;
        in.size = 14;
        in.alignLeft = c.left;
        in.alignRight = c.right;
        const platform::Picture p = captionPreview(in, 233, 63, backing());
        ASSERT_EQ(QSize(p.width(), p.height()), QSize(233, 63));
        const QRect box = opaqueBox(p);
        ASSERT_FALSE(box.isEmpty());
        SCOPED_TRACE(c.where);
        if (std::string(c.where) == "left") EXPECT_EQ(box.left(), 0);
        if (std::string(c.where) == "right") EXPECT_EQ(box.right(), 232);
        // Compares the gap on the left with the gap on the right, 232 being the last column. An
        // odd remainder cannot be split evenly, so they may differ by one pixel.
        if (std::string(c.where) == "centre") EXPECT_LE(std::abs(box.left() - (232 - box.right())), 1);
        EXPECT_LE(std::abs(box.top() - (62 - box.bottom())), 1);
        // The tag must be narrower than the canvas, or it would touch both edges and the checks
        // for left and right would prove nothing.
        EXPECT_LT(box.width(), 233);
    }
}

TEST(CaptionPreview, ExtensionBackingFontAndColourFollowTheControls)
{
    CaptionPreviewInput in;
    in.size = 14;
    const int withSuffix = opaqueBox(captionPreview(in, 233, 63, backing())).width();
    in.dropSuffix = true;
    const int without = opaqueBox(captionPreview(in, 233, 63, backing())).width();
    EXPECT_LT(without, withSuffix);

    // Without the backing only the letters are opaque.
    in.dropSuffix = false;
    const int backed = opaqueCount(captionPreview(in, 233, 63, backing()));
    in.backing = false;
    const platform::Picture bare = captionPreview(in, 233, 63, backing());
    EXPECT_GT(opaqueCount(bare), 0);
    // Letters cover well under a third of the plate, so the factor of 3 tells a missing plate from
    // a merely smaller one.
    EXPECT_LT(opaqueCount(bare) * 3, backed);

    // The placeholder row and an empty font both mean Verdana.
    CaptionPreviewInput verdana = in;
    verdana.font = "Verdana";
    for (const char* font : {"Select Font...", "select font...", ""}) {
        CaptionPreviewInput asked = in;
        asked.font = font;
        const platform::Picture a = captionPreview(asked, 233, 63, backing());
        const platform::Picture b = captionPreview(verdana, 233, 63, backing());
        EXPECT_EQ(a.image(), b.image()) << font;
        EXPECT_EQ(a.mask(), b.mask()) << font;
    }

    // Letters take the caption colour.
    struct Colour { int c, m, y; QRgb rgb; } colours[] = {
        {0, 0, 0, qRgb(255, 255, 255)}, {100, 100, 100, qRgb(0, 0, 0)}, {0, 100, 100, qRgb(255, 0, 0)}};
    for (const Colour& k : colours) {
        // Copied from in, whose backing is off by now, so the opaque pixels belong to the letters
        // and not to the plate.
        CaptionPreviewInput col = in;
        col.size = 30;
        col.bold = true;
        col.cyan = k.c;
        col.magenta = k.m;
        col.yellow = k.y;
        const platform::Picture p = captionPreview(col, 233, 63, backing());
        int solid = 0;
        for (int y = 0; y < 63; ++y)
            for (int x = 0; x < 233; ++x)
                if (qGray(p.mask().pixel(x, y)) == 0) {
                    // Pixels on the soft edges are partly clear and are skipped; a fully opaque
                    // one must have exactly the caption colour. The count afterwards proves that
                    // some were compared.
                    ++solid;
                    EXPECT_EQ(p.image().pixel(x, y), k.rgb) << x << "," << y;
                }
        EXPECT_GT(solid, 0);
    }
}

TEST(CaptionPreview, ATagLargerThanTheCanvasIsCutNotScaled)
{
    // On a canvas wide enough the text picture stands whole: its width with the backing, and where
    // its letters begin inside it.
    CaptionPreviewInput in;
    in.size = 60;
    in.alignLeft = true;
    const int pictureWidth = opaqueBox(captionPreview(in, 2000, 200, backing())).width();
    in.backing = false;
    const QRect letters = opaqueBox(captionPreview(in, 2000, 200, backing()));
    ASSERT_GT(pictureWidth, 233);
    // The tag is aligned left on a canvas wider than itself, so its picture begins at column 0 and
    // this is the distance from its edge to the first letter.
    const int margin = letters.left();
    const int lettersWidth = letters.width();

    // The starting column goes negative when the picture is wider than the canvas. A picture 300
    // wide would start at 233 - 300 = -67 when aligned right, and at 116.5 - 150 = -33.5, cut to
    // -33, when centred.
    struct Case { bool left, right; int pictureLeft; } cases[] = {
        {true, false, 0},
        {false, true, 233 - pictureWidth},
        {false, false, static_cast<int>(233 / 2.0 - pictureWidth / 2.0)},
    };
    for (const Case& c : cases) {
        in.alignLeft = c.left;
        in.alignRight = c.right;
        const QRect box = opaqueBox(captionPreview(in, 233, 63, backing()));
        const int left = c.pictureLeft + margin, right = left + lettersWidth - 1;
        // Letters beyond columns 0 to 232 are cut off, so the expected edges are clamped to the
        // canvas.
        EXPECT_EQ(box.left(), std::max(left, 0)) << c.left << c.right;
        EXPECT_EQ(box.right(), std::min(right, 232)) << c.left << c.right;
    }
    in.size = 300;
    in.backing = true;
    // Both alignment flags are still false from the last case, so the plate is centred and must
    // cover every pixel of the canvas.
    const platform::Picture tall = captionPreview(in, 233, 63, backing());
    EXPECT_EQ(opaqueCount(tall), 233 * 63);
}

}
