/*
 * Checks platform::resampled against results worked out by hand, against Qt's own smooth scaling,
 * and against exact grey levels. Small helpers build source pictures and compute the expected
 * means, and the tests then compare the output pixel by pixel. Shrinking is expected to average
 * the source area under each target pixel, and enlarging to blend between pixel centres.
 * Tolerances vary with the purpose: one level for worked means, a loose average against Qt, and
 * none for flat or grey pictures.
 */
#include "platform/Resample.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The first row sets the width, so there must be at least one row and the rows must be equally
// long.
QImage fromRows(const std::vector<std::vector<QRgb>>& rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, rows[y][x]);
    return image;
}

// The weighted mean of some pixels, channel by channel.
QRgb blend(const std::vector<std::pair<QRgb, double>>& parts)
{
    // Dividing by the total lets callers give plain coverage as weights. Reds of 200 at weight 1
    // and 0 at weight 0.5 give 200 / 1.5 = 133.
    double r = 0, g = 0, b = 0, total = 0;
    for (const auto& [pixel, weight] : parts) {
        r += qRed(pixel) * weight;
        g += qGreen(pixel) * weight;
        b += qBlue(pixel) * weight;
        total += weight;
    }
    return qRgb(int(std::lround(r / total)), int(std::lround(g / total)), int(std::lround(b / total)));
}

// The largest difference in red, green or blue, so one bad channel cannot be hidden by two good
// ones. Alpha is not compared.
int farthest(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Soft shapes and fine stripes, as in a photo: a misplaced or mis-weighed pixel shows.
QImage photoLike(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // RGB32 stores four bytes per pixel, which is what makes viewing a scan line as QRgb
        // valid.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red is a ramp from left to right, green a chequer of 7 by 5 blocks at 20 or 220, and
        // blue a slow diagonal wave between 7 and 247. The ramp and wave show shifts, the chequer
        // shows wrong weights.
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 255) / w, ((x / 7 + y / 5) % 2) * 200 + 20, int(127 + 120 * std::sin(x * 0.01 + y * 0.02)));
    }
    return image;
}

}

TEST(Resample, EachTargetPixelIsTheMeanOfWhatItCovers)
{
    // The colours differ strongly in their channels, so swapped neighbours or mixed-up channels
    // give a clearly wrong mean.
    const QRgb a = qRgb(200, 10, 0), b = qRgb(0, 90, 250), c = qRgb(40, 40, 40), d = qRgb(255, 255, 255);
    struct Case {
        const char* name;
        QImage source;
        QSize size;
        std::vector<std::vector<QRgb>> expected;
    } cases[] = {
        {"halved both ways", fromRows({{a, b, c, d}, {b, a, d, c}}), {2, 1},
         {{blend({{a, 1}, {b, 1}, {b, 1}, {a, 1}}), blend({{c, 1}, {d, 1}, {d, 1}, {c, 1}})}}},
        {"three into two", fromRows({{a, b, c}}), {2, 1},
         {{blend({{a, 1}, {b, 0.5}}), blend({{b, 0.5}, {c, 1}})}}},
        {"three rows into two", fromRows({{a}, {b}, {c}}), {1, 2}, {{blend({{a, 1}, {b, 0.5}})}, {blend({{b, 0.5}, {c, 1}})}}},
        {"two into four, blended between centres", fromRows({{a, b}}), {4, 1},
         {{a, blend({{a, 0.75}, {b, 0.25}}), blend({{a, 0.25}, {b, 0.75}}), b}}},
        {"shrunk one way, grown the other", fromRows({{a, b}}), {1, 3}, {{blend({{a, 1}, {b, 1}})}, {blend({{a, 1}, {b, 1}})}, {blend({{a, 1}, {b, 1}})}}},
    };
    for (const Case& t : cases) {
        const QImage out = platform::resampled(t.source, t.size);
        ASSERT_EQ(out.size(), t.size) << t.name;
        // Expected values are indexed row first, like the table. One level of difference is
        // allowed for rounding, since resampling both ways may round at other points than blend
        // does.
        for (int y = 0; y < t.size.height(); ++y)
            for (int x = 0; x < t.size.width(); ++x)
                EXPECT_LE(farthest(out.pixel(x, y), t.expected[y][x]), 1) << t.name << " at " << x << "," << y;
    }
}

TEST(Resample, ManyPixelsIntoFewGiveTheirAverage)
{
    // Black and white stripes, one pixel wide, across and down.
    QImage across(1000, 4, QImage::Format_RGB32), down(4, 1000, QImage::Format_RGB32);
    // Odd columns of one picture and odd rows of the other are white, so the true mean is 127.5 in
    // either direction.
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 4; ++j) {
            across.setPixel(i, j, i % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            down.setPixel(j, i, i % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    // At 1000 into 3 each target covers about 333 pixels, where one stripe more or less moves the
    // mean by under one level. Taking a single source pixel instead would give 0 or 255, far
    // outside the margin of 3.
    for (const auto& [source, size] : {std::pair {across, QSize(3, 1)}, std::pair {down, QSize(1, 3)}, std::pair {across, QSize(7, 2)}}) {
        const QImage out = platform::resampled(source, size);
        ASSERT_EQ(out.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) EXPECT_LE(farthest(out.pixel(x, y), qRgb(128, 128, 128)), 3) << x << "," << y;
    }
}

TEST(Resample, AFlatPictureStaysFlatInItsOwnFormat)
{
    struct Case {
        QImage::Format format;
        // The first three formats are expected back unchanged, while RGB888 is expected to come
        // out as ARGB32_Premultiplied.
        QImage::Format expected;
    } formats[] = {
        {QImage::Format_RGB32, QImage::Format_RGB32},
        {QImage::Format_Grayscale8, QImage::Format_Grayscale8},
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
        {QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied},
    };
    // A strong shrink, growth from a single pixel, collapse to a single pixel, and a shrink by
    // just one pixel each way, where the coverage fractions shift a little from one target to the
    // next.
    const QSize sizes[][2] = {{{1000, 7}, {3, 5}}, {{1, 1}, {9, 9}}, {{17, 13}, {1, 1}}, {{640, 480}, {639, 479}}};
    const QColor colour(37, 151, 222);
    for (const Case& f : formats)
        for (const auto& [from, to] : sizes) {
            QImage source(from, f.format);
            source.fill(colour);
            const QImage out = platform::resampled(source, to);
            ASSERT_EQ(out.size(), to);
            EXPECT_EQ(out.format(), f.expected);
            // The wanted colour is read from the filled source, not taken from colour, because
            // filling a Grayscale8 image turns the colour into a grey.
            const QRgb want = source.convertToFormat(QImage::Format_RGB32).pixel(0, 0);
            const QImage seen = out.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    ASSERT_EQ(seen.pixel(x, y), want)
                        << "format " << f.format << " " << from.width() << "x" << from.height() << " to " << to.width() << "x" << to.height();
        }
}

TEST(Resample, LooksAsQtsSmoothScalingDoesOnAPhoto)
{
    const QImage photo = photoLike(2000, 1500);
    // A slight shrink, roughly a half with odd sizes, a tenth, and an enlargement by one and a
    // half.
    for (const QSize size : {QSize(1920, 1440), QSize(1001, 751), QSize(200, 150), QSize(3000, 2250)}) {
        const QImage ours = platform::resampled(photo, size);
        // The aspect ratio is ignored so that Qt returns exactly the requested size and the pixels
        // can be compared one to one.
        const QImage qts = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(ours.size(), size);
        double difference = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) difference += farthest(ours.pixel(x, y), qts.pixel(x, y));
        // This is the mean over the picture of each pixel's worst channel. Single pixels at the
        // chequer's edges may differ more, but a shift of the whole picture would raise the mean.
        EXPECT_LT(difference / (size.width() * size.height()), 3.0) << size.width() << "x" << size.height();
    }
}

TEST(Resample, NothingToResampleGivesNoPicture)
{
    // A null source, a zero width and a negative height must each give a null image, so callers
    // can test the result with isNull.
    EXPECT_TRUE(platform::resampled(QImage(), {10, 10}).isNull());
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::red);
    EXPECT_TRUE(platform::resampled(source, {0, 10}).isNull());
    EXPECT_TRUE(platform::resampled(source, {10, -1}).isNull());
}

namespace {

// A grey picture of the given format whose pixel (x, y) has the value level(x, y) in every channel.
template <class Level>
QImage greyPicture(QImage::Format format, int w, int h, Level level)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = level(x, y);
            // Grayscale8 has one byte per pixel, while the other branch writes four, so it suits
            // only 32-bit formats. qRgb sets alpha to 255, which makes premultiplied and plain
            // values the same.
            if (format == QImage::Format_Grayscale8)
                image.scanLine(y)[x] = uint8_t(v);
            else
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(v, v, v);
        }
    return image;
}

}

// Each channel of a pixel is rounded the same way, so grey stays grey to the level: a channel one
// level off passes every tolerance a photo test allows, yet tints a black-and-white photo.
TEST(Resample, GreyStaysGreyToTheLevel)
{
    // These formats come back as they went in, so the output can be read raw, without a conversion
    // that might hide a rounding slip.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8};
    // The inner lambda captures a and b by value because it outlives the call that makes it.
    auto rows = [](int a, int b) { return [=](int, int y) { return y % 2 ? b : a; }; };
    auto columns = [](int a, int b) { return [=](int x, int) { return x % 2 ? b : a; }; };
    auto checks = [](int a, int b) { return [=](int x, int y) { return (x + y) % 2 ? b : a; }; };
    // Means that end in a half test the rounding: 0 and 255 give 127.5 and must become 128, and 10
    // and 201 give 105.5 and must become 106. The width of 19 is no multiple of 4 or 8, so code
    // working in such groups has pixels left over at the row's end.
    struct Case {
        const char* name;
        std::function<int(int, int)> level;
        QSize from, to;
        int expected;   // the mean, halves rounded up
    } cases[] = {
        {"black and white rows halved down", rows(0, 255), {16, 8}, {16, 4}, 128},
        {"black and white rows, a quarter down", rows(0, 255), {16, 8}, {16, 2}, 128},
        {"black and white rows halved down, a width with a tail", rows(0, 255), {19, 6}, {19, 3}, 128},
        {"two greys in rows halved down", rows(10, 201), {24, 4}, {24, 2}, 106},
        {"black and white columns halved across", columns(0, 255), {16, 4}, {8, 4}, 128},
        {"a chequer halved both ways", checks(0, 255), {16, 8}, {8, 4}, 128},
        {"a uniform grey shrunk by an odd ratio", [](int, int) { return 77; }, {33, 21}, {10, 7}, 77},
        {"a uniform grey grown", [](int, int) { return 77; }, {9, 5}, {31, 17}, 77},
    };
    for (const QImage::Format format : formats)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(int(format)));
            const QImage out = platform::resampled(greyPicture(format, c.from.width(), c.from.height(), c.level), c.to);
            ASSERT_EQ(out.size(), c.to);
            // The format decides how the bytes are read below, so a mismatch has to stop the test
            // here.
            ASSERT_EQ(out.format(), format);
            for (int y = 0; y < c.to.height(); ++y)
                for (int x = 0; x < c.to.width(); ++x) {
                    if (format == QImage::Format_Grayscale8) {
                        ASSERT_EQ(out.constScanLine(y)[x], c.expected) << "at " << x << "," << y;
                        continue;
                    }
                    const QRgb p = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
                    ASSERT_EQ(qRed(p), c.expected) << "at " << x << "," << y;
                    ASSERT_EQ(qGreen(p), c.expected) << "at " << x << "," << y;
                    ASSERT_EQ(qBlue(p), c.expected) << "at " << x << "," << y;
                    // The fourth byte must stay at full opacity as well, since a value below 255
                    // would make the premultiplied picture partly transparent.
                    ASSERT_EQ(qAlpha(p), 255) << "at " << x << "," << y;
                }
        }
}
