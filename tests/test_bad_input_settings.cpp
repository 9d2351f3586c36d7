// Settings sets whose stored numbers are absurd: a header typed as any number (the editor does not
// limit the field), and rows damaged or written by something else. The show must read them, compose
// every kind of screen from them within a modest amount of memory, and go on (how long that takes
// is the benchmark's to tell).
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <sys/resource.h>

#include "editor/SettingsRow.h"
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "platform/Database.h"
#include "platform/Jpeg.h"
#include "settings/PrefsModule.h"
#include "show/CaptionTag.h"
#include "show/FeatureScreen.h"
#include "show/HoldingPicture.h"
#include "show/OnePhotoScreen.h"
#include "show/ShowSettingsRead.h"

#include "support/JpegFixtures.h"

namespace {

long peakResidentKb()
{
    // A high-water mark in kilobytes on Linux: memory given back does not lower it, so even a
    // short-lived buffer counts once it lifts the peak.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The setter is a plain function pointer, so the lambdas in the table may not capture anything.
// Each changes only its own fields of a fresh decorated row.
struct AbsurdRow {
    const char* name;
    void (*set)(SettingsRow&);
};

// Every caption and decoration is on, so each case reaches the caption tag and the shadows too.
SettingsRow decoratedRow(const char* name)
{
    SettingsRow row;
    row.SettingsName = name;
    // Three columns lead to AddRowGrid; the test puts 2 in their place where it wants TwoUpGrid.
    row.Columns = 3;
    row.Rows = 2;
    row.FileName = true;
    row.DropShadow = true;
    row.Fontsize = 24;
    row.TextBackingVal = true;
    row.TextAlign = "Left";
    return row;
}

// Gives each test its own folder, settings database and six photos. Rows are read back by name, so
// a test that stores two rows has to name them differently.
class AbsurdSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.setDatabaseFile(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(PrefsModule::SettingsTableStatement));
        const QImage wide = fixtures::quadrants(300, 200, Qt::red, Qt::green, Qt::blue, Qt::yellow);
        const QImage tall = fixtures::quadrants(200, 300, Qt::red, Qt::green, Qt::blue, Qt::yellow);
        // An empty entry takes place 0, so the photos are at 1 to 6 and a grid starts at index 1.
        files.emplace_back();
        for (int i = 0; i < 6; ++i) {
            const QString path = dir.filePath(QString("photo %1.jpg").arg(i));
            // Wide and tall photos alternate: files[1] is 300 x 200 and files[2] is 200 x 300, so
            // both shapes reach the single-photo screens and the grids.
            ASSERT_TRUE(fixtures::writeFile(path, fixtures::makeJpeg(i % 2 ? tall : wide)));
            files.emplace_back(path.toStdString());
        }
    }

    // Sends the row through the database and back, so the tests see the values as the show reads
    // them. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; when the read fails, default settings are returned and the test goes on, already
    // marked as failed.
    ShowSettings stored(const SettingsRow& row)
    {
        EXPECT_TRUE(insertSettingsRow(db, row)) << db.ErrorMessage();
        EXPECT_TRUE(db.Commit());
        std::optional<ShowSettings> read = readShowSettings(db, row.SettingsName, QSize(1920, 1080));
        EXPECT_TRUE(read.has_value()) << row.SettingsName;
        return read.value_or(ShowSettings {});
    }

    // Declared before the database, so it is destroyed after it and the folder is not removed
    // while the database object still exists.
    QTemporaryDir dir;
    platform::Database db;
    std::vector<platform::FolderItem> files;
    ScreenDecorations decorations = projectDecorations();
};

TEST_F(AbsurdSettings, EveryScreenComposesWithinMemory)
{
    const AbsurdRow cases[] = {
        {"header typed as the smallest number", [](SettingsRow& r) { r.Header = INT_MIN; }},
        {"header typed as the largest number", [](SettingsRow& r) { r.Header = INT_MAX; }},
        {"header typed far below zero", [](SettingsRow& r) { r.Header = -200000; }},
        // Photo boxes of millions of pixels: only the screen's part is drawn, and the caption too.
        {"header typed ten million below zero", [](SettingsRow& r) { r.Header = -10'000'000; }},
        {"header typed ten million below zero, caption centred",
         [](SettingsRow& r) { r.Header = -10'000'000; r.TextAlign = "Center"; }},
        {"shrink far below zero", [](SettingsRow& r) { r.Shrink = INT_MIN; }},
        {"shrink far above a hundred", [](SettingsRow& r) { r.Shrink = INT_MAX; }},
        {"billions of photos per row and rows", [](SettingsRow& r) { r.Columns = INT_MAX; r.Rows = INT_MAX; }},
        {"a caption size of millions", [](SettingsRow& r) { r.Fontsize = 5'000'000; }},
        {"a caption size of thousands", [](SettingsRow& r) { r.Fontsize = 20'000; }},
        {"colours far outside their percentages", [](SettingsRow& r) { r.CyanVal = INT_MIN; r.YellowVal = INT_MAX; }},
        {"a huge negative shrink", [](SettingsRow& r) { r.Shrink = -100000; }},
        {"landscape fill with a huge negative shrink",
         [](SettingsRow& r) { r.MaxLandscape = r.LandscapeFill = true; r.Shrink = -100000; }},
    };
    for (const AbsurdRow& c : cases) {
        SettingsRow row = decoratedRow(c.name);
        c.set(row);
        const ShowSettings settings = stored(row);
        // The finished picture measures 1920 x 1080 with either orientation of the monitor.
        for (bool portrait : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (portrait ? ", portrait monitor" : ""));
            const ScreenSetup setup {settings, decorations, 1920, 1080, portrait};
            const long before = peakResidentKb();

            const platform::Picture one = OneUpGrid(files[1].AbsolutePath(), setup);
            const platform::Picture feature = FeatureScreen(files[2].AbsolutePath(), setup);
            ASSERT_FALSE(one.isNull());
            EXPECT_EQ(QSize(one.width(), one.height()), QSize(1920, 1080));
            ASSERT_FALSE(feature.isNull());
            for (int columns : {2, 3}) {
                ShowSettings grid = settings;
                // Only the two-column round overwrites the column count. In the other round
                // AddRowGrid gets the absurd number itself, such as INT_MAX columns, and the row
                // count is left absurd in both.
                if (columns == 2) grid.Columns = 2;
                const ScreenSetup gridSetup {grid, decorations, 1920, 1080, portrait};
                int index = 1, rows = grid.Rows;
                GridShow show {files, index, rows, gridSetup};
                const platform::Picture screenPicture = columns == 2 ? TwoUpGrid(show) : AddRowGrid(show);
                ASSERT_FALSE(screenPicture.isNull());
                EXPECT_EQ(QSize(screenPicture.width(), screenPicture.height()), QSize(1920, 1080));
                EXPECT_GE(index, 1) << "the grid looked at its first place";
            }
            // The limit is 600 MB for four screens together. One screen of 1920 x 1080 at four
            // bytes a pixel takes about 8 MB, so the rest is room for decoding, shadows and
            // captions.
            EXPECT_LT(peakResidentKb() - before, 600 * 1024) << "no screen may cost gigabytes";
        }
    }
}

TEST_F(AbsurdSettings, ANegativeShrinkIsReadAsNone)
{
    SettingsRow row = decoratedRow("negative shrink");
    row.Shrink = -40;
    EXPECT_EQ(stored(row).Shrink, 0);
    // The first row is still in the table, so the second needs a name of its own to be read back.
    row.SettingsName = "shrink beyond the editor's range";
    row.Shrink = 180;
    // Values above the usual range come back unchanged; of the two rows here only the negative one
    // is altered.
    EXPECT_EQ(stored(row).Shrink, 180) << "a shrink of 100 or more already gives 1-pixel sides";
}

TEST_F(AbsurdSettings, AHugeCaptionSizeIsDrawnAtTheEditorsLargest)
{
    SettingsRow row = decoratedRow("large caption");
    // 300 serves as the measure: the caption stored with 90000 must come out at the same width and
    // height. Drawn as typed, its letters would be 300 times as large.
    row.Fontsize = 300;
    const ShowSettings largest = stored(row);
    row.SettingsName = "larger caption";
    row.Fontsize = 90000;
    const ShowSettings larger = stored(row);
    const platform::Picture a = DrawText("caption.jpg", 4000, largest, decorations.TextBacking);
    const platform::Picture b = DrawText("caption.jpg", 4000, larger, decorations.TextBacking);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(QSize(b.width(), b.height()), QSize(a.width(), a.height()));
}

}

TEST_F(AbsurdSettings, AHugeBackgroundAndHoldingPictureCostOnlyWhatTheScreenNeeds)
{
    // 8000 x 8000 pixels: 256 MB decoded whole; 2000 x 2000 (16 MB) is the least that covers 1920 x 1080.
    const QByteArray huge = fixtures::makeLargeJpeg(8000, 8000);
    SettingsRow row = decoratedRow("huge pictures");
    row.Background.assign(huge.constData(), size_t(huge.size()));
    // The same bytes serve for both pictures, so the memory limit below covers two reductions of
    // the large JPEG.
    row.HoldingImage = row.Background;
    // Read after the JPEG has been made, so the cost of making it is not counted.
    const long before = peakResidentKb();

    const ShowSettings settings = stored(row);
    // 8000 / 4 = 2000 still covers the width of 1920, while 8000 / 8 = 1000 would not.
    EXPECT_EQ(settings.Background.image().size(), QSize(2000, 2000));
    const ScreenSetup setup {settings, decorations, 1920, 1080, false};
    EXPECT_FALSE(OneUpGrid(files[1].AbsolutePath(), setup).isNull());
    const platform::Picture holding = holdingPicture(settings.HoldingImage, platform::Picture(), 1920, 1080);
    EXPECT_EQ(QSize(holding.width(), holding.height()), QSize(1920, 1080));
    // 120 MB has room for several pictures of 16 MB but not for a single one of 256 MB.
    EXPECT_LT(peakResidentKb() - before, 120 * 1024) << "neither picture was decoded whole";
}
