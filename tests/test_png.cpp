/*
 * Checks PNG decoding and encoding by comparing colours and mask bytes pixel by pixel. The
 * decoding tests feed decodePng with bytes from Qt's writer, so a mistake shared by the project's
 * own encoder and decoder cannot hide there; the last test sends a picture through both. The mask
 * is the reverse of PNG alpha: 0 is opaque and 255 fully transparent. Damaged input must give a
 * null Picture.
 */
#include "platform/Png.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::decodePng;
using platform::Picture;

namespace {

// PNG bytes written by Qt's own writer, an encoder independent of ours.
std::string qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

int maskAt(const Picture& p, int x, int y) { return p.mask().constScanLine(y)[x]; }

}

TEST(Png, AlphaBecomesTheMask)
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(255, 0, 0, 255));
    argb.setPixel(1, 0, qRgba(0, 255, 0, 0));
    argb.setPixel(2, 0, qRgba(0, 0, 255, 128));
    const Picture p = decodePng(qtPng(argb));
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.hasMask());
    // The mask byte is 255 minus alpha, so alpha 255, 0 and 128 become 0, 255 and 127.
    EXPECT_EQ(maskAt(p, 0, 0), 0);
    EXPECT_EQ(maskAt(p, 1, 0), 255);
    EXPECT_EQ(maskAt(p, 2, 0), 127);
    // qRgb sets alpha to 255, so the colour image must come back opaque even where the mask is
    // half transparent.
    EXPECT_EQ(p.image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(p.image().pixel(2, 0), qRgb(0, 0, 255));
}

TEST(Png, PictureFormsDecodeToTheSamePixels)
{
    struct Case { const char* name; QImage image; bool masked; };
    QImage rgb(4, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    rgb.setPixel(3, 1, qRgb(200, 100, 50));
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    QImage palette(4, 2, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgba(250, 10, 10, 255)});
    palette.fill(1);
    palette.setPixel(0, 0, 0);
    // Every pixel here is opaque, yet a mask is expected: it comes from the file having an alpha
    // channel, not from a transparent pixel.
    QImage deep(4, 2, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30));
    Case cases[] = {{"rgb", rgb, false}, {"grey", grey, false}, {"palette with transparency", palette, true},
                    {"16-bit", deep, true}};
    for (const auto& c : cases) {
        const Picture p = decodePng(qtPng(c.image));
        ASSERT_FALSE(p.isNull()) << c.name;
        EXPECT_EQ(p.width(), 4) << c.name;
        EXPECT_EQ(p.height(), 2) << c.name;
        EXPECT_EQ(p.hasMask(), c.masked) << c.name;
        const QImage expect = c.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // Colour under full transparency is not compared; that pixel is checked through
                // its mask below.
                if (qAlpha(expect.pixel(x, y)) == 0) continue;
                EXPECT_EQ(p.image().pixel(x, y), expect.pixel(x, y) | 0xff000000u) << c.name << " " << x << "," << y;
            }
        if (c.masked) EXPECT_EQ(maskAt(p, 0, 0), 255 - qAlpha(expect.pixel(0, 0))) << c.name;
    }
}

TEST(Png, DamagedBytesGiveNoPicture)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgba(x * 4, y * 4, x ^ y, 255 - x));
    const std::string good = qtPng(image);
    ASSERT_FALSE(decodePng(good).isNull());

    std::string flipped = good;
    // Inverting 16 bytes in the middle keeps the length and the signature, so the damage has to be
    // noticed in the contents.
    for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 16; ++i) flipped[i] = char(~flipped[i]);
    std::string wrongSignature = good;
    wrongSignature[1] = 'X';
    // A cut at 20 bytes keeps the 8-byte signature and 12 bytes of the header chunk, ending after
    // the width.
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a this is not a png at all"},
        {"signature only", good.substr(0, 8)},
        {"truncated in the header", good.substr(0, 20)},
        {"truncated in the data", good.substr(0, good.size() / 2)},
        {"damaged data", flipped},
        {"wrong signature", wrongSignature},
    };
    for (const auto& c : cases) EXPECT_TRUE(decodePng(c.bytes).isNull()) << c.name;
}

TEST(Png, EncodedPicturesKeepTheirMaskAndDecodeBack)
{
    Picture p(5, 3);
    p.image().fill(qRgb(1, 2, 3));
    p.mask().fill(0);
    p.mask().scanLine(1)[2] = 255;
    p.mask().scanLine(2)[4] = 100;
    const std::string bytes = platform::encodePng(p);
    ASSERT_FALSE(bytes.empty());
    const Picture back = decodePng(bytes);
    ASSERT_TRUE(back.hasMask());
    EXPECT_EQ(maskAt(back, 0, 0), 0);
    EXPECT_EQ(maskAt(back, 2, 1), 255);
    EXPECT_EQ(maskAt(back, 4, 2), 100);
    EXPECT_EQ(back.image().pixel(0, 0), qRgb(1, 2, 3));

    // A picture whose mask was never touched must not gain one on the way through.
    EXPECT_FALSE(decodePng(platform::encodePng(Picture(2, 2))).hasMask());
    EXPECT_TRUE(platform::encodePng(Picture()).empty());

    const QString dir = QDir::tempPath() + "/pel-png-test";
    QDir().mkpath(dir);
    EXPECT_TRUE(platform::writePng(p, (dir + "/p.png").toStdString()));
    // The parent folders do not exist, and writePng must report that instead of creating them.
    EXPECT_FALSE(platform::writePng(p, (dir + "/missing/folder/p.png").toStdString()));
}
