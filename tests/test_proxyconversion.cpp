/*
 * Converts small generated JPEGs with known corner colours and checks that the resulting proxies
 * are upright, correctly sized and encoded at the right quality. Photos are written into a
 * temporary folder, then converted either singly through convertPhoto, which returns a picture or
 * an error, or by the folder through a builder's ProxyStart, whose output is read back from
 * proxyPathFor. The parameterised suites cover orientations and sizes, and the plain tests cover
 * failures, extreme shapes, the quality rule and the builders' own resize and rotate members. The
 * last test fills Qt's global thread pool to show that a conversion does not depend on it.
 */
#include "intake/PhotoFiles.h"
#include "intake/ProxyBuilder.h"
#include "intake/ProxyConversion.h"
#include "intake/ProxyThread.h"
#include "intake/ThumbUpdate.h"
#include "platform/Jpeg.h"

#include "support/JpegFixtures.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

using namespace intake;
using fixtures::JpegKind;

namespace {

// Sizes are given as the viewer should see the photo, not as it is stored: 2000 by 3000 with
// orientation 6 means a file holding 3000 by 2000 pixels.
QString writePhoto(const QString& folder, const QString& name, int uprightW, int uprightH, int orientation,
                   JpegKind kind = JpegKind::Baseline, bool bigEndian = false)
{
    const QString path = QDir(folder).filePath(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(fixtures::writeFile(path, fixtures::orientedPhoto(uprightW, uprightH, orientation, kind, bigEndian)));
    return path;
}

// uprightProblem gives an empty string when it finds nothing wrong, so a failure prints its
// description of the problem next to the label.
void expectUpright(const QImage& image, const std::string& label)
{
    EXPECT_EQ(fixtures::uprightProblem(image, image.rect()), "") << label;
}

class ProxyOrientation : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ProxyOrientation, EveryOrientationEndsUpright)
{
    const auto [orientation, bigEndian] = GetParam();
    QTemporaryDir dir;
    // The long side asked for below is the photo's own 96, so the size stays as it is and turning
    // is what gets tested. Sides of 96 and 48 also make a missed quarter turn show up as 48 by 96.
    const QString path = writePhoto(dir.path(), "p.jpg", 96, 48, orientation, JpegKind::Baseline, bigEndian);
    const Converted converted = convertPhoto(path, {96, 90, false});
    ASSERT_FALSE(converted.picture.isNull()) << converted.error;
    EXPECT_EQ(converted.picture.image().size(), QSize(96, 48));
    expectUpright(converted.picture.image(), "orientation " + std::to_string(orientation));
}

// Range leaves out its end, so this runs orientations 1 to 8, each in both byte orders, under
// names such as o6_MM and o6_II.
INSTANTIATE_TEST_SUITE_P(AllEight, ProxyOrientation, ::testing::Combine(::testing::Range(1, 9), ::testing::Bool()),
                         [](const auto& info) {
                             return "o" + std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_MM" : "_II");
                         });

// One row of the size table. The width and height are upright ones, as writePhoto takes them, and
// kind comes last so that baseline rows can leave it out.
struct SizeCase {
    const char* name;
    int uprightW, uprightH, orientation, longSide;
    bool fullSize;
    QSize expected;
    JpegKind kind = JpegKind::Baseline;
};

// gtest finds this by the type's namespace, so it has to stay beside SizeCase. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ProxySizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ProxySizes, LongSideOrFullSizeUpright)
{
    const SizeCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = writePhoto(dir.path(), "p.jpg", c.uprightW, c.uprightH, c.orientation, c.kind);
    const Converted converted = convertPhoto(path, {c.longSide, 75, c.fullSize});
    ASSERT_FALSE(converted.picture.isNull()) << converted.error;
    // The size is checked before the early return, so the greyscale row still proves its size and
    // skips the colour check alone.
    EXPECT_EQ(converted.picture.image().size(), c.expected);
    if (c.kind == JpegKind::Grayscale) return;   // the quadrants are grey there
    expectUpright(converted.picture.image(), c.name);
}

// The long side is set to the target and the other follows in proportion: 2000 by 3000 at 1400
// gives 2000 * 1400 / 3000 = 933.3, so 933 by 1400. Small photos are enlarged, 640 by 480 becoming
// 1400 by 1050. With full size set the long side is ignored, but the turn is still made. The names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    WorkedSizes, ProxySizes,
    ::testing::Values(
        SizeCase {"o6_3000x2000_turned_then_933x1400", 2000, 3000, 6, 1400, false, {933, 1400}},
        SizeCase {"o8_same_photo_other_way", 2000, 3000, 8, 1400, false, {933, 1400}},
        SizeCase {"o3_half_turn_1400x933", 3000, 2000, 3, 1400, false, {1400, 933}},
        SizeCase {"small_640x480_enlarged", 640, 480, 1, 1400, false, {1400, 1050}},
        SizeCase {"square_takes_portrait_branch", 1000, 1000, 1, 900, false, {900, 900}},
        SizeCase {"long_side_equal_kept", 1400, 700, 1, 1400, false, {1400, 700}},
        SizeCase {"full_size_kept", 640, 480, 1, 1400, true, {640, 480}},
        SizeCase {"full_size_still_turned", 480, 640, 6, 200, true, {480, 640}},
        SizeCase {"progressive_o6", 480, 640, 6, 320, false, {240, 320}, JpegKind::Progressive},
        SizeCase {"adobe_cmyk_o8", 480, 640, 8, 320, false, {240, 320}, JpegKind::AdobeCmyk},
        SizeCase {"grayscale_o3", 640, 480, 3, 320, false, {320, 240}, JpegKind::Grayscale}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProxyConversion, GreyscaleStaysGrey)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("g.jpg");
    ASSERT_TRUE(fixtures::writeFile(path, fixtures::makeJpeg(fixtures::flat(64, 64, QColor(90, 90, 90)), JpegKind::Grayscale)));
    const Converted converted = convertPhoto(path, {32, 75, false});
    ASSERT_FALSE(converted.picture.isNull()) << converted.error;
    // The sample is the middle of the 32 by 32 result. The margin of 6 leaves room for JPEG loss
    // while still catching a tint or a wrong level.
    EXPECT_TRUE(fixtures::near(fixtures::sample(converted.picture.image(), 16, 16), QColor(90, 90, 90), 6));
}

TEST(ProxyConversion, UndecodableIsAFailureWithAReason)
{
    QTemporaryDir dir;
    const QString text = QDir(dir.path()).filePath("text.jpg");
    ASSERT_TRUE(fixtures::writeFile(text, "hello"));
    // One file exists but is not a JPEG, the other does not exist. Both must come back as a null
    // picture with a message, not as an exception.
    for (const QString& path : {text, QDir(dir.path()).filePath("missing.jpg")}) {
        const Converted converted = convertPhoto(path, {1400, 75, false});
        EXPECT_TRUE(converted.picture.isNull()) << path.toStdString();
        EXPECT_FALSE(converted.error.empty()) << path.toStdString();
    }
}

// A photo whose short side comes to less than a pixel at the proxy's long side still gets a proxy,
// one pixel across, by the whole road a folder's photos take: decoded at a reduced scale,
// resampled, turned, encoded and written in place.
TEST(ProxyConversion, TheThinnestPhotosGetProxiesOnePixelAcross)
{
    // Sizes here are as stored, unlike those given to writePhoto, so the last case is a 20000 by 1
    // line that orientation 6 turns into a column. For 65000 by 10 the short side works out at 10
    // * 1400 / 65000 = 0.2 and must be raised to 1.
    struct Case {
        const char* name;
        int storedW, storedH, orientation;
        QSize expected;
    } cases[] = {
        {"a column one pixel wide", 1, 20000, 1, {1, 1400}},
        {"a line ten pixels high", 65000, 10, 1, {1400, 1}},
        {"a line two pixels high", 4000, 2, 1, {1400, 1}},
        {"a line stored on its side", 20000, 1, 6, {1, 1400}},
    };
    QTemporaryDir dir;
    const QColor colour(200, 120, 40);
    std::vector<QString> photos;
    for (const Case& c : cases) {
        // The name uses the count before the photo is added, giving 0.jpg, 1.jpg and so on, so
        // photos[i] belongs to cases[i] in the loop below.
        photos.push_back(QDir(dir.path()).filePath(QString("%1.jpg").arg(photos.size())));
        QByteArray jpeg = fixtures::makeJpeg(fixtures::flat(c.storedW, c.storedH, colour));
        if (c.orientation != 1) jpeg = fixtures::withExifOrientation(jpeg, c.orientation);
        ASSERT_TRUE(fixtures::writeFile(photos.back(), jpeg));
    }
    // One call handles the whole folder, and the proxies are read straight after it, so ProxyStart
    // must not return before they are written.
    ThumbUpdate(1400, 75).ProxyStart(dir.path());
    for (size_t i = 0; i < photos.size(); ++i) {
        const Case& c = cases[i];
        const platform::JpegDecoded proxy = platform::decodeJpeg(fixtures::readFile(proxyPathFor(photos[i])));
        ASSERT_TRUE(proxy) << c.name << ": " << proxy.error;
        EXPECT_EQ(proxy.picture.image().size(), c.expected) << c.name;
        EXPECT_TRUE(fixtures::near(proxy.picture.image().pixelColor(0, 0), colour, 12)) << c.name;
    }
}

TEST(ProxyConversion, QualityRule)
{
    // A setting below 20 falls back to 75 instead of being raised to 20, so 19 gives 75 while 20
    // gives 20. Above 100 it is cut to 100.
    const std::pair<int, int> cases[] = {{-5, 75}, {0, 75}, {19, 75}, {20, 20}, {75, 75}, {100, 100}, {101, 100}, {1000, 100}};
    for (const auto& [setting, quality] : cases) EXPECT_EQ(qualityFor(setting), quality) << setting;
}

TEST(ProxyConversion, BuildersWriteAtTheRuleQuality)
{
    struct Case {
        const char* name;
        // A factory lets one table hold different builder classes and gives each case a fresh
        // builder, used through the ProxyBuilder base.
        std::function<std::unique_ptr<ProxyBuilder>()> make;
        ProxySettings expected;
    };
    // The settings in the last column are what each builder should arrive at from its constructor
    // arguments. Full quality overrides the setting, so ProxyThread with 30 and true is expected
    // to use 100 and keep the full size.
    const Case cases[] = {
        {"update, setting 5", [] { return std::make_unique<ThumbUpdate>(200, 5); }, {200, 75, false}},
        {"update, setting 150", [] { return std::make_unique<ThumbUpdate1>(200, 150); }, {200, 100, false}},
        {"update, setting 40", [] { return std::make_unique<ThumbUpdate>(200, 40); }, {200, 40, false}},
        {"first build", [] { return std::make_unique<ProxyThread>(200, 30, false); }, {200, 30, false}},
        {"first build at full quality", [] { return std::make_unique<ProxyThread>(200, 30, true); }, {200, 100, true}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString photo = writePhoto(dir.path(), "p.jpg", 480, 320, 6);
        c.make()->ProxyStart(dir.path());
        const QByteArray proxy = fixtures::readFile(proxyPathFor(photo));
        const Converted expected = convertPhoto(photo, c.expected);
        ASSERT_FALSE(expected.picture.isNull());
        // Comparing whole files catches a wrong quality, size or turn at once. It relies on the
        // encoder giving the same bytes for the same picture and quality.
        EXPECT_EQ(proxy, platform::encodeJpeg(expected.picture.image(), c.expected.quality)) << c.name;
    }
}

TEST(ProxyConversion, ResizeAndRotateMembers)
{
    ThumbUpdate builder(100, 75);
    const platform::Picture wide(QImage(fixtures::flat(400, 100, Qt::red)));
    // The longer side becomes 100 and the other follows: 400 by 100 gives 100 by 25. The thin
    // picture would come to 0.05 pixels high and is held at 1.
    EXPECT_EQ(builder.ResizeImages(wide).image().size(), QSize(100, 25));
    const platform::Picture tall(QImage(fixtures::flat(50, 200, Qt::red)));
    EXPECT_EQ(builder.ResizeImages(tall).image().size(), QSize(25, 100));
    const platform::Picture thin(QImage(fixtures::flat(4000, 2, Qt::red)));
    EXPECT_EQ(builder.ResizeImages(thin).image().size(), QSize(100, 1));

    const QColor* corner = fixtures::kUprightCorners;
    const platform::Picture p(fixtures::quadrants(40, 20, corner[0], corner[1], corner[2], corner[3]));
    // Each quadrant of the 40 by 20 picture is 20 by 10. After a clockwise turn the first one
    // fills x 10 to 19 and y 0 to 19 of the 20 by 40 result, so (15, 5) lies well inside it. The
    // 270 and 180 probes are placed the same way.
    const QImage cw = ProxyBuilder::RotateImage(p, 90).image();
    ASSERT_EQ(cw.size(), QSize(20, 40));
    EXPECT_EQ(cw.pixelColor(15, 5), corner[0]) << "clockwise: top left goes to top right";
    EXPECT_EQ(ProxyBuilder::RotateImage(p, 270).image().pixelColor(5, 35), corner[0]);
    EXPECT_EQ(ProxyBuilder::RotateImage(p, 180).image().pixelColor(35, 15), corner[0]);
    // An angle that is not a quarter turn hands back the same image, and an equal cacheKey shows
    // that the pixels were not even copied.
    EXPECT_EQ(ProxyBuilder::RotateImage(p, 45).image().cacheKey(), p.image().cacheKey());
    // A null picture is an error only when there is a turn to make; at 0 degrees it passes
    // through.
    EXPECT_THROW(ProxyBuilder::RotateImage(platform::Picture(), 90), std::invalid_argument);
    EXPECT_TRUE(ProxyBuilder::RotateImage(platform::Picture(), 0).isNull());
}

}

// The show draws its screens with Qt's shared thread pool. A conversion that scaled through Qt
// would queue its work there, so the audience screen would wait behind the conversions, at the
// pool's priority rather than the workers'. Held busy, the pool must not hold up a conversion.
TEST(ProxyConversion, NeverWaitsForTheThreadPoolTheShowDrawsWith)
{
    QTemporaryDir dir;
    const QString photo = writePhoto(dir.path(), "big.jpg", 3000, 4000, 6);
    struct Case {
        const char* name;
        ProxySettings settings;
    } cases[] = {{"shrunk", {1920, 75, false}}, {"enlarged", {5000, 75, false}}, {"full size", {1920, 75, true}}};
    // The photo is 4000 on its long side, so 1920 shrinks it, 5000 enlarges it, and full size
    // turns it without scaling.
    for (const Case& c : cases) {
        QThreadPool* pool = QThreadPool::globalInstance();
        QSemaphore gate;
        const int threads = pool->maxThreadCount();
        // One blocked job per pool thread leaves none free, so anything queued later cannot start
        // until the gate opens.
        for (int i = 0; i < threads; ++i) pool->start([&gate] { gate.acquire(); });
        auto converted = std::async(std::launch::async, [&] { return convertPhoto(photo, c.settings); });
        // A conversion that queued work in the pool would wait for ever: the limit only has to be
        // well beyond a conversion on a busy machine.
        const bool finished = converted.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
        // The gate must open before the assertion. A failed ASSERT leaves the function, and the
        // future's destructor would then wait for a conversion that is itself waiting for the
        // pool.
        gate.release(threads);
        // The jobs hold a reference to the local gate, so they must all have ended before it is
        // destroyed.
        pool->waitForDone();
        ASSERT_TRUE(finished) << c.name << ": the conversion waited for the pool";
        EXPECT_FALSE(converted.get().picture.isNull()) << c.name;
    }
}
