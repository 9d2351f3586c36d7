#include "grids/AddRowGrid.h"
#include "grids/GridBuild.h"
#include "grids/MakeGridCell.h"
#include "grids/TwoUpGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Png.h"
#include "show/CaptionTag.h"
#include "support/HangGuard.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/ScreenFixtures.h"

using platform::FolderItem;
using platform::Graphics;
using platform::Picture;
using fixtures::solid;

namespace {

// A distinct colour per photo number.
QRgb colourOf(int n) { return qRgb(40 + (n * 53) % 200, 40 + (n * 97) % 200, 40 + (n * 31) % 200); }

// Through JPEG loss.
bool near(QRgb a, QRgb b, int tolerance = 8) { return fixtures::near(a, b, tolerance); }

// A show folder: the photo list as a new show window holds it, an empty entry at 0 and photos
// 1..count after it, each a uniform JPEG of its own colour. Photos listed in `missing` are listed
// but gone; those in `broken` are not JPEGs at all.
struct ShowFolder {
    QTemporaryDir dir;
    std::vector<FolderItem> files{FolderItem()};

    ShowFolder(int count, std::set<int> missing = {}, std::set<int> broken = {}, QSize size = {64, 48})
    {
        for (int n = 1; n <= count; ++n) {
            const QString path = dir.path() + QString("/p%1.jpg").arg(n);
            if (broken.count(n)) {
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write("not a photo");
            } else if (!missing.count(n)) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(colourOf(n));
                EXPECT_TRUE(platform::encodeJpegFile(image, path, 95));
            }
            files.emplace_back(path.toStdString());
        }
    }
};

// The photo number whose colour is at the centre of each place of the layout, 0 for none.
std::vector<std::vector<int>> placesShown(const Picture& screen, const GridLayout& l, int photos)
{
    std::vector<std::vector<int>> shown;
    for (int r = 0; r < l.rows; ++r) {
        shown.emplace_back();
        for (int c = 0; c < l.columns; ++c) {
            const int x = l.x[c] + l.cell / 2, y = l.y[r] + l.cell / 2;
            int found = 0;
            if (x >= 0 && y >= 0 && x < screen.width() && y < screen.height())
                for (int n = 1; n <= photos; ++n)
                    if (near(screen.image().pixel(x, y), colourOf(n))) found = n;
            shown.back().push_back(found);
        }
    }
    return shown;
}

ShowSettings gridSettings(int columns, int shrink = 0)
{
    ShowSettings s;
    s.Columns = columns;
    s.Shrink = shrink;
    return s;
}

const ScreenDecorations kNoDecorations;

}

TEST(AddRowGrid, IndexGoesOnAfterTheLastFileLookedAt)
{
    using Places = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        int photos, index, rows;
        std::set<int> missing, broken;
        Places shown;
        int indexAfter;
    } cases[] = {
        {"every place filled", 6, 1, 2, {}, {}, {{1, 2, 3}, {4, 5, 6}}, 6},
        {"the list runs out in the last row", 5, 1, 2, {}, {}, {{1, 2, 3}, {4, 5, 0}}, 6},
        {"the list runs out before a row", 5, 1, 3, {}, {}, {{1, 2, 3}, {4, 5, 0}, {0, 0, 0}}, 7},
        {"entered at the last photo", 5, 5, 2, {}, {}, {{5, 0, 0}, {0, 0, 0}}, 7},
        {"a further cell gone ends its row", 5, 1, 2, {2}, {}, {{1, 0, 0}, {3, 4, 5}}, 5},
        {"a first cell gone ends the grid", 6, 1, 2, {4}, {}, {{1, 2, 3}, {0, 0, 0}}, 4},
        {"a photo that does not decode is a gone one", 6, 1, 2, {}, {2}, {{1, 0, 0}, {3, 4, 5}}, 5},
        {"first photo gone: nothing drawn", 3, 1, 2, {1}, {}, {{0, 0, 0}, {0, 0, 0}}, 1},
        {"rows stored as 0 lay out one", 5, 2, 0, {}, {}, {{2, 3, 4}}, 4},
    };
    for (const auto& c : cases) {
        ShowFolder folder(c.photos, c.missing, c.broken);
        const ShowSettings s = gridSettings(3);
        const ScreenSetup setup{s, kNoDecorations, 600, 600, false};
        int index = c.index, rows = c.rows;
        GridShow show{folder.files, index, rows, setup};
        const Picture screen = AddRowGrid(show);
        ASSERT_EQ(screen.width(), 600) << c.name;
        EXPECT_EQ(index, c.indexAfter) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name << ": the stored rows stay";
        EXPECT_EQ(placesShown(screen, rowsLayout(600, 600, 0, 3, c.rows), c.photos), c.shown) << c.name;
    }
}

// A photo whose reading throws (here: more bytes than the memory left to the process) is skipped
// like one that does not decode, and the line names it, once.
TEST(GridScreens, APhotoThatThrowsIsSkippedAndLoggedOnceByName)
{
    ShowFolder folder(3);
    const QString huge = QString::fromStdString(folder.files[2].AbsolutePath());
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 4LL << 30), 0) << "4 GB, all holes";
    const ShowSettings s = gridSettings(3);
    const ScreenSetup setup{s, kNoDecorations, 600, 600, false};
    testsupport::LogCapture log;
    {
        testsupport::AddressSpaceCap cap(testsupport::AddressSpaceCap::inUse() + (1ULL << 30));
        for (int step = 0; step < 3; ++step) {
            int index = 1, rows = 1;
            GridShow show{folder.files, index, rows, setup};
            EXPECT_EQ(placesShown(AddRowGrid(show), rowsLayout(600, 600, 0, 3, 1), 3), (std::vector<std::vector<int>>{{1, 0, 0}}));
        }
    }
    EXPECT_EQ(log.count({"p2.jpg"}), 1) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.count({"Photo skipped", "p2.jpg", "bad_alloc"}), 1);
}

TEST(TwoUpGrid, RowsThatFitAndIndexBookkeeping)
{
    using Places = std::vector<std::vector<int>>;
    // 400 wide, shrink 0: cells of 200, so a screen 600 high fits 3 rows and one 800 high 4.
    struct Case {
        const char* name;
        int W, H, photos, index;
        std::set<int> missing;
        int rows;
        Places shown;
        int indexAfter;
    } cases[] = {
        {"five photos in three rows", 400, 600, 5, 1, {}, 3, {{1, 2}, {3, 4}, {5, 0}}, 6},
        {"five photos in four rows", 400, 800, 5, 1, {}, 4, {{1, 2}, {3, 4}, {5, 0}, {0, 0}}, 7},
        {"second photo of row 1 gone", 400, 600, 5, 1, {2}, 3, {{1, 0}, {3, 4}, {5, 0}}, 6},
        {"first photo of row 2 gone", 400, 600, 5, 1, {3}, 3, {{1, 2}, {0, 0}, {0, 0}}, 3},
        {"a wide screen that used to fit no row", 2560, 1080, 5, 1, {}, 1, {{1, 2}}, 2},
    };
    for (const auto& c : cases) {
        ShowFolder folder(c.photos, c.missing);
        const ShowSettings s = gridSettings(2);
        const ScreenSetup setup{s, kNoDecorations, c.W, c.H, false};
        int index = c.index, rows = -7;
        GridShow show{folder.files, index, rows, setup};
        const Picture screen = TwoUpGrid(show);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(index, c.indexAfter) << c.name;
        EXPECT_EQ(placesShown(screen, twoUpLayout(c.W, c.H, 0, 0), c.photos), c.shown) << c.name;
    }
}

TEST(GridScreens, BackgroundPortraitTurnAndEmptyList)
{
    ShowFolder folder(1);
    ShowSettings s = gridSettings(3);
    s.Background = solid(2, 2, qRgb(0, 0, 255));
    // Standing 400 x 600 on a 600 x 400 monitor: cells of 133, one row at top int(300 - 66.5) = 233.
    const ScreenSetup setup{s, kNoDecorations, 600, 400, true};
    int index = 1, rows = 1;
    GridShow show{folder.files, index, rows, setup};
    const Picture screen = AddRowGrid(show);
    ASSERT_EQ(screen.width(), 600);
    ASSERT_EQ(screen.height(), 400);
    EXPECT_TRUE(near(screen.image().pixel(0, 0), qRgb(0, 0, 255), 0));
    // The first cell's centre, standing (x, y), lands at (599 - y, x) once turned.
    const GridLayout l = rowsLayout(400, 600, 0, 3, 1);
    const int sx = l.x[0] + l.cell / 2, sy = l.y[0] + l.cell / 2;
    EXPECT_TRUE(near(screen.image().pixel(599 - sy, sx), colourOf(1)));

    // No background: black. An empty list: the background alone, index one lower.
    const ShowSettings plain = gridSettings(2);
    const ScreenSetup flat{plain, kNoDecorations, 640, 480, false};
    const std::vector<FolderItem> none;
    int at = 0, r = 0;
    GridShow empty{none, at, r, flat};
    const Picture black = TwoUpGrid(empty);
    EXPECT_EQ(black.image().pixel(320, 240) & 0xffffff, 0u);
    EXPECT_EQ(at, 0) << "one past the end of the empty list";
}

TEST(MakeGridCell, MaskShadowAndCaption)
{
    // Worked cell: 320, a 4:3 photo, shrink 10, 16-px shadows of grey 100: photo (24, 58, 272, 204).
    ScreenDecorations d;
    d.RightShadow = solid(16, 8, qRgb(100, 100, 100));
    d.LowerShadow = solid(8, 16, qRgb(100, 100, 100));
    d.CornerShadow = solid(16, 16, qRgb(100, 100, 100));
    d.TheShadowRight = solid(16, 8, qRgb(0, 255, 0));
    d.TheShadowLower = solid(8, 16, qRgb(0, 255, 0));
    d.TheShadowCorner = solid(16, 16, qRgb(0, 255, 0));
    d.TextBacking = solid(4, 4, qRgb(255, 255, 255));
    ShowSettings s = gridSettings(3, 10);
    s.DropShadow = true;
    const ScreenSetup setup{s, d, 1920, 1080, false};
    const Picture photo = solid(400, 300, qRgb(200, 0, 0));
    auto mask = [](const Picture& p, int x, int y) { return int(p.mask().constScanLine(y)[x]); };

    const Picture shadowed = MakeGridCell("a.jpg", photo, {}, 320, 16, 16, setup);
    ASSERT_EQ(shadowed.width(), 320);
    struct Probe { int x, y, mask; } probes[] = {
        {24, 58, 0}, {295, 261, 0}, {23, 58, 255}, {24, 57, 255},
        {296, 58, 100}, {311, 261, 100}, {312, 100, 255},      // right strip
        {24, 262, 100}, {295, 277, 100}, {24, 278, 255},       // lower strip
        {296, 262, 100}, {311, 277, 100}, {312, 278, 255},     // corner
    };
    for (const auto& p : probes) EXPECT_EQ(mask(shadowed, p.x, p.y), p.mask) << p.x << "," << p.y;
    EXPECT_EQ(shadowed.image().pixel(300, 100) & 0xffffff, qRgb(0, 255, 0) & 0xffffffu);

    // Plain: opaque exactly over the photo, and the caption shows only there. The caption is white
    // on an opaque white backing, fitted to the photo's width 288 (no shadow deducted? no: RS still is).
    s.DropShadow = false;
    s.FileName = true;
    s.TextbackingVal = true;
    s.TextFont = "DejaVu Sans";
    s.TextSize = 20;
    const ScreenSetup plainSetup{s, d, 1920, 1080, false};
    const std::string name(200, 'W');
    const Picture plain = MakeGridCell(name, photo, {}, 320, 16, 16, plainSetup);
    int opaque = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inPhoto = x >= 24 && x < 296 && y >= 58 && y < 262;
            EXPECT_EQ(mask(plain, x, y), inPhoto ? 0 : 255) << x << "," << y;
            opaque += inPhoto;
        }
    EXPECT_EQ(opaque, 272 * 204);
    const int th = DrawText(name, 272, s, d.TextBacking).height();
    // The tag 272 wide at (24, 262 - th): its lower edge on the photo's.
    EXPECT_EQ(plain.image().pixel(24, 261) & 0xffffff, 0xffffffu);
    EXPECT_EQ(plain.image().pixel(295, 262 - th) & 0xffffff, 0xffffffu);
    EXPECT_NE(plain.image().pixel(24, 262 - th - 1) & 0xffffff, 0xffffffu);
    EXPECT_EQ(mask(plain, 24, 262), 255) << "the tag never reaches the mask";

    // An upright photo at shrink 0 with shadow: the tag keeps the centred place, LS/2 below the photo.
    s.DropShadow = true;
    s.Shrink = 0;
    const ScreenSetup upright{s, d, 1920, 1080, false};
    const Picture tall = MakeGridCell(name, solid(300, 400, qRgb(200, 0, 0)), {}, 320, 16, 16, upright);
    // h = 304 at y 0; the tag's lower edge at int((320 - 304) / 2 + 304) = 312, over the lower strip.
    const int tagRows = DrawText(name, 228, s, d.TextBacking).height();
    EXPECT_EQ(tall.image().pixel(160, 311) & 0xffffff, 0xffffffu);
    EXPECT_EQ(tall.image().pixel(160, 312 - tagRows) & 0xffffff, 0xffffffu);
    EXPECT_NE(tall.image().pixel(160, 312) & 0xffffff, 0xffffffu);
}

TEST(TwoUpGrid, OnlyASingleRowWithoutShadowFitsTheLeftCaptionToAThirdOfTheCell)
{
    // Shrink 0 and 1000 wide: cells of 500, landscape photos 500 wide (no shadow pieces). Long
    // captions fill the width they are fitted to: a third of the cell (166) for the left photo of a
    // single row without shadows, otherwise the photo's own width, in every row.
    QTemporaryDir dir;
    std::vector<FolderItem> files{FolderItem()};
    for (int n = 1; n <= 4; ++n) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colourOf(n));
        const QString path = dir.path() + "/" + QString(60, QChar('W')) + QString::number(n) + ".jpg";
        ASSERT_TRUE(platform::encodeJpegFile(image, path, 90));
        files.emplace_back(path.toStdString());
    }
    ShowSettings s = gridSettings(2);
    s.FileName = true;
    s.TextbackingVal = true;
    s.TextFont = "DejaVu Sans";
    s.TextSize = 16;
    ScreenDecorations d;
    d.TextBacking = solid(4, 4, qRgb(255, 255, 255));
    const int w = 500 - 0;   // landscape photo width: cell - 0 - RS(0)
    struct Case {
        int H;
        bool shadow;
        int rows;
        std::vector<std::vector<int>> captionWidths;   // per row, left and right
    } cases[] = {
        {600, false, 1, {{166, w}}},
        {600, true, 1, {{w, w}}},
        {1000, false, 2, {{w, w}, {w, w}}},
        {1000, true, 2, {{w, w}, {w, w}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "1000x" << c.H << (c.shadow ? " with" : " without") << " shadow");
        s.DropShadow = c.shadow;
        const ScreenSetup setup{s, d, 1000, c.H, false};
        int index = 1, rows = 0;
        GridShow show{files, index, rows, setup};
        const Picture screen = TwoUpGrid(show);
        const GridLayout l = twoUpLayout(1000, c.H, 0, 0);
        ASSERT_EQ(l.rows, c.rows);
        ASSERT_EQ(rows, c.rows);
        auto whiteRun = [&](int left, int top) {
            // The widest run of white on any row inside the cell.
            int best = 0;
            for (int y = top; y < top + l.cell; ++y) {
                int run = 0;
                for (int x = left; x < left + l.cell; ++x) {
                    run = (screen.image().pixel(x, y) & 0xffffff) == 0xffffffu ? run + 1 : 0;
                    best = std::max(best, run);
                }
            }
            return best;
        };
        for (int r = 0; r < c.rows; ++r)
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(whiteRun(l.x[column], l.y[r]), c.captionWidths[r][column]) << "row " << r << " column " << column;
    }
}

TEST(GridBuild, FixedPitchCellsAndItsOwnIndexRule)
{
    ShowFolder folder(14);
    ShowSettings s = gridSettings(4);
    s.Background = solid(100, 50, qRgb(0, 0, 255));     // smaller than the screen: top left only
    const ScreenSetup setup{s, kNoDecorations, 800, 600, false};
    int index = 1, rows = 3;
    GridShow show{folder.files, index, rows, setup};
    const Picture screen = GridBuild(show);
    EXPECT_EQ(index, 13);
    // K = 200, left = 0, rows at 0, 200, 400: photo n at column (n-1) % 4, row (n-1) / 4.
    for (int n = 1; n <= 12; ++n) {
        const int x = ((n - 1) % 4) * 200 + 100, y = ((n - 1) / 4) * 200 + 100;
        EXPECT_TRUE(near(screen.image().pixel(x, y), colourOf(n))) << n;
    }
    EXPECT_EQ(screen.image().pixel(2, 2) & 0xffffff, 0u) << "a cell is black around its photo, over the background";

    ShowFolder few(5);
    int at = 3;
    GridShow shortList{few.files, at, rows, setup};
    const Picture partial = GridBuild(shortList);
    EXPECT_EQ(at, 6) << "one past the end of the list";
    EXPECT_TRUE(near(partial.image().pixel(100, 100), colourOf(3)));
    EXPECT_TRUE(near(partial.image().pixel(500, 100), colourOf(5)));
    EXPECT_EQ(partial.image().pixel(700, 100) & 0xffffff, 0u);

    int noRows = 0, same = 1;
    GridShow zero{few.files, same, noRows, setup};
    const Picture background = GridBuild(zero);
    EXPECT_EQ(same, 1);
    EXPECT_EQ(background.image().pixel(99, 49) & 0xffffff, qRgb(0, 0, 255) & 0xffffffu) << "at its own size";
    EXPECT_EQ(background.image().pixel(100, 20) & 0xffffff, 0u);
    EXPECT_EQ(background.image().pixel(20, 50) & 0xffffff, 0u);
}

TEST(GridScreens, ScreenshotOfThreePerRowWithShadowsAndCaptions)
{
    QTemporaryDir dir;
    std::vector<FolderItem> files{FolderItem()};
    for (int n = 1; n <= 6; ++n) {
        const bool upright = n % 3 == 2;
        QImage image(upright ? 600 : 900, upright ? 900 : 600, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(n * 30 + x * 60 / image.width(), 80 + y * 120 / image.height(),
                                          210 - n * 25 + x * 40 / image.width()));
        const QString path = dir.path() + QString("/IMG_%1.jpg").arg(2040 + n);
        ASSERT_TRUE(platform::encodeJpegFile(image, path, 90));
        files.emplace_back(path.toStdString());
    }
    const ScreenDecorations d = fixtures::softShadows(14);
    ShowSettings s = gridSettings(3, 10);
    QImage bg(48, 27, QImage::Format_RGB32);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 48; ++x) bg.setPixel(x, y, qRgb(25 + y, 25 + x / 2, 45));
    s.Background = Picture(bg);
    s.Header = 60;
    s.DropShadow = true;
    s.FileName = true;
    s.Suffix = true;
    s.TextFont = "DejaVu Sans";
    s.TextSize = 26;
    s.TextbackingVal = true;
    const ScreenSetup setup{s, d, 1920, 1080, false};
    // One row, as the editor stores it for three per row at shrink 10; the next step starts at 4.
    int index = 1, rows = 1;
    GridShow show{files, index, rows, setup};
    const Picture screen = AddRowGrid(show);
    EXPECT_EQ(index, 3);
    QDir().mkpath(PEL_TEST_ARTIFACTS);
    ASSERT_TRUE(platform::writePng(screen, std::string(PEL_TEST_ARTIFACTS) + "/grid-three-per-row.png"));
}
