/*
 * Tests reading, scaling and writing JPEG data through libjpeg-style decode and encode calls. Most
 * pictures are made of four flat colour quarters, so one sample at a quarter's centre tells
 * whether colours and orientation survived the lossy format. Decoding is tried on several kinds of
 * file, on damaged data and on a header that claims a huge size; a failed decode must give no
 * picture but a reason. The scale tests check the choice of reduction first by numbers alone, then
 * in a real decode, and the encoder's output is read byte by byte and decoded again.
 */
#include "platform/Jpeg.h"

#include "support/JpegFixtures.h"
#include "support/QtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace platform;
using fixtures::JpegKind;

namespace {

const QColor kRed(220, 30, 30), kGreen(30, 200, 40), kBlue(30, 40, 210), kWhite(250, 250, 250);

// Red is at the top left and white at the bottom right, which the tests below rely on when they
// sample a single point.
QImage testQuadrants(int w = 64, int h = 32)
{
    return fixtures::quadrants(w, h, kRed, kGreen, kBlue, kWhite);
}

struct KindCase {
    const char* name;
    JpegKind kind;
    bool grey;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase; otherwise a failing parameter is printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DecodeKinds, DecodesColoursAndSize)
{
    const auto& c = GetParam();
    const QImage source = testQuadrants();
    const auto decoded = decodeJpeg(fixtures::makeJpeg(source, c.kind));
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.picture.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(decoded.picture.image().size(), QSize(64, 32));
    EXPECT_EQ(decoded.fullSize, QSize(64, 32));
    // Quarters are 32 x 16, so these are their centres, as far as possible from the edges where
    // compression blends neighbouring colours.
    const QPoint centres[] = {{16, 8}, {48, 8}, {16, 24}, {48, 24}};
    for (const QPoint& p : centres) {
        QColor want = source.pixelColor(p);
        // A grey file keeps only brightness, so the wanted colour is reduced the same way: for
        // kRed, (220 * 11 + 30 * 16 + 30 * 5) / 32 = 95 in each channel.
        if (c.grey) want = QColor(qGray(want.rgb()), qGray(want.rgb()), qGray(want.rgb()));
        EXPECT_TRUE(fixtures::near(fixtures::sample(decoded.picture.image(), p.x(), p.y()), want))
            << c.name << " at " << p.x() << "," << p.y() << ": " << fixtures::sample(decoded.picture.image(), p.x(), p.y()).name().toStdString()
            << " want " << want.name().toStdString();
    }
}

// The last argument turns the name into part of the test's name, where only letters, digits and
// underscores are allowed and duplicates are not.
INSTANTIATE_TEST_SUITE_P(Kinds, DecodeKinds,
                         ::testing::Values(KindCase {"baseline", JpegKind::Baseline, false},
                                           KindCase {"progressive", JpegKind::Progressive, false},
                                           KindCase {"grayscale", JpegKind::Grayscale, true},
                                           KindCase {"adobe_cmyk", JpegKind::AdobeCmyk, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    QByteArray bytes;
};

TEST(JpegDecode, DamagedOrForeignDataGivesNoPictureAndAReason)
{
    const QByteArray good = fixtures::makeJpeg(testQuadrants(256, 128), JpegKind::Baseline);
    const QByteArray progressive = fixtures::makeJpeg(testQuadrants(256, 128), JpegKind::Progressive);
    // Even a file that lacks just its two-byte end marker counts as damaged, although its picture
    // data is there. The header-only case is cut right before the start-of-scan marker FF DA. The
    // PNG bytes need their length of 16 spelled out, because they contain zeros that would end a C
    // string early.
    const BadCase cases[] = {
        {"cut in the middle", good.left(good.size() / 2)},
        {"end marker missing", good.left(good.size() - 2)},
        {"progressive cut in the middle", progressive.left(progressive.size() / 2)},
        {"header only", good.left(good.indexOf("\xFF\xDA"))},
        {"text named jpg", QByteArray("This is not a photo at all, just a text file.\n")},
        {"png signature", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty", QByteArray()},
        {"soi only", QByteArray("\xFF\xD8", 2)},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeJpeg(c.bytes);
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_FALSE(decoded.error.empty()) << c.name;
    }
}

TEST(JpegDecode, ExtraneousBytesBetweenMarkersAreAccepted)
{
    // Stray bytes between markers lose no picture data, so unlike the damage above they must not
    // make the decode fail.
    const QByteArray bytes = fixtures::withExtraneousBytes(fixtures::makeJpeg(testQuadrants()));
    const auto decoded = decodeJpeg(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_TRUE(fixtures::near(fixtures::sample(decoded.picture.image(), 16, 8), kRed));
}

// On Linux ru_maxrss is in kilobytes and is the highest use so far; it does not fall when memory
// is freed. Only a difference between two readings says something about one call.
long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(JpegDecode, HugeClaimedSizeIsRefusedBeforeAnyPixelMemory)
{
    // Only the size in the header changes. 65000 x 65000 is 4225 megapixels, far above the limit
    // of 300 named in the error, and at 4 bytes a pixel would take about 16.9 GB.
    const QByteArray bytes = fixtures::withClaimedSize(fixtures::makeJpeg(testQuadrants()), 65000, 65000);
    const long before = peakResidentKb();
    const auto decoded = decodeJpeg(bytes);
    const long grownKb = peakResidentKb() - before;
    EXPECT_FALSE(decoded);
    // The size is reported although the decode failed, so a caller can still tell how large the
    // refused picture claims to be.
    EXPECT_EQ(decoded.fullSize, QSize(65000, 65000));
    EXPECT_NE(decoded.error.find("300 megapixels"), std::string::npos) << decoded.error;
    EXPECT_LT(grownKb, 64 * 1024) << "a 16 GB picture must not be started";
    // The probe still tells the size.
    EXPECT_EQ(jpegSize(QByteArrayView(bytes)), QSize(65000, 65000));
}

TEST(JpegDecode, FromFileAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ünïcode name.jpg");
    ASSERT_TRUE(fixtures::writeFile(path, fixtures::makeJpeg(testQuadrants())));
    const auto decoded = decodeJpegFile(path);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.picture.width(), 64);
    EXPECT_EQ(jpegSize(path), QSize(64, 32));

    const auto missing = decodeJpegFile(dir.filePath("missing.jpg"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(jpegSize(dir.filePath("missing.jpg")).has_value());
    // The file exists but holds no bytes, which must fail just as a missing one does.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("empty.jpg"), {}));
    EXPECT_FALSE(decodeJpegFile(dir.filePath("empty.jpg")));
}

// The expected value is a number of eighths of the full size, from 1 to 8.
struct ScaleCase {
    QSize full;
    JpegScaleRequest request;
    int eighths;
};

TEST(JpegScale, SmallestScaleNotBelowTheRequest)
{
    const ScaleCase cases[] = {
        {{6000, 4000}, {1400, {}}, 2},          // 1500 x 1000 covers 1400 x 934
        {{4000, 6000}, {1400, {}}, 2},          // portrait alike
        {{3000, 2000}, {1500, {}}, 4},          // exactly half
        {{3000, 2000}, {1501, {}}, 5},          // one pixel more needs the next step
        {{1001, 1001}, {126, {}}, 1},           // libjpeg rounds up: 126 at 1/8
        {{640, 480}, {1400, {}}, 8},            // smaller than asked: full size, enlarged later
        {{4000, 3000}, {0, {1920, 1080}}, 3},   // fitted 1440 x 1080; 3/8 gives 1500 x 1125
        {{8000, 1000}, {0, {1920, 1080}}, 2},   // width bound: 1920 x 240
        {{6000, 4000}, {}, 8},                  // nothing asked
        // Stretched over a screen, aspect not kept: neither direction may fall below the screen's.
        {{16000, 16000}, {0, {}, {1920, 1080}}, 1},   // 2000 x 2000
        {{16000, 16000}, {0, {}, {3840, 2160}}, 2},   // 4000 x 4000
        {{6000, 4000}, {0, {}, {1080, 1920}}, 4},     // a monitor on its side: 3000 x 2000 for the height
        {{8000, 1000}, {0, {}, {1920, 1080}}, 8},     // too low to shrink at all (fitted, it would be 2)
        {{1000, 8000}, {0, {}, {1920, 1080}}, 8},     // too narrow: full size, enlarged across
    };
    // Two steps: the request becomes the size needed for this picture, then the smallest scale
    // that covers it is chosen. For 3000 x 2000 and a long side of 1501, 4/8 gives 1500, one pixel
    // short, so 5/8 with 1875 is taken.
    for (const auto& c : cases) {
        EXPECT_EQ(jpegScaleEighths(c.full, jpegNeededSize(c.full, c.request)), c.eighths)
            << c.full.width() << "x" << c.full.height() << " long " << c.request.longSide;
    }
}

TEST(JpegScale, ScaledDecodeReportsTheFullSize)
{
    const QByteArray bytes = fixtures::makeJpeg(testQuadrants(640, 320));
    JpegDecodeOptions options;
    // 160 of 640 is exactly 2/8, so the decoded picture is 160 x 80 and (120, 60) is the centre of
    // its white quarter.
    options.scale.longSide = 160;
    const auto decoded = decodeJpeg(bytes, options);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.fullSize, QSize(640, 320));
    EXPECT_EQ(decoded.scaleEighths, 2);
    EXPECT_EQ(decoded.picture.image().size(), QSize(160, 80));
    EXPECT_TRUE(fixtures::near(fixtures::sample(decoded.picture.image(), 120, 60), kWhite));
}

TEST(JpegEncode, RoundTripBaselineJfif72Dpi)
{
    const QImage source = testQuadrants(96, 48);
    std::string error;
    const QByteArray bytes = encodeJpeg(source, 92, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error;
    // APP0 JFIF right after SOI: units 1 (dots per inch), 72 x 72.
    ASSERT_GE(bytes.size(), 20);
    // The name follows two bytes each of start marker, APP0 marker and segment length. After its
    // five bytes come two of version, then the unit at 13 and the two densities at 14 and 16, high
    // byte first.
    EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(uchar(bytes[13]), 1);
    EXPECT_EQ((uchar(bytes[14]) << 8) | uchar(bytes[15]), 72);
    EXPECT_EQ((uchar(bytes[16]) << 8) | uchar(bytes[17]), 72);
    // FF C0 opens a baseline frame and FF C2 a progressive one. Scan data cannot imitate them, as
    // an FF byte there is followed by a stuffed zero.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "baseline frame";
    EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC2", 2)));

    const auto decoded = decodeJpeg(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.picture.image().size(), source.size());
    EXPECT_TRUE(fixtures::near(fixtures::sample(decoded.picture.image(), 24, 12), kRed, 20));
    EXPECT_TRUE(fixtures::near(fixtures::sample(decoded.picture.image(), 72, 36), kWhite, 20));
}

TEST(JpegEncode, QualityChangesTheSize)
{
    QImage noise(128, 128, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            // Unsigned overflow wraps, so the fixed seed gives the same noise on each run. Noise
            // is used because flat colours would compress well at any quality; the shift takes the
            // upper 24 bits, as the low bits of such a generator repeat quickly.
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    // Quality 20 must take less than half the bytes of quality 100, a margin that a setting with
    // little effect would miss.
    EXPECT_LT(encodeJpeg(noise, 20).size() * 2, encodeJpeg(noise, 100).size());
}

TEST(JpegEncode, FileRoundTripAndFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.jpg");
    std::string error;
    ASSERT_TRUE(encodeJpegFile(testQuadrants(), path, 80, &error)) << error;
    EXPECT_EQ(jpegSize(path), QSize(64, 32));

    EXPECT_FALSE(encodeJpegFile(testQuadrants(), dir.filePath("no/such/folder/out.jpg"), 80, &error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the last check proves the null image set its own message and did not inherit
    // the one from the missing folder.
    error.clear();
    EXPECT_TRUE(encodeJpeg(QImage(), 80, &error).isEmpty());
    EXPECT_FALSE(error.empty());
}

}
