/*
 * Checks how a named row of the settings table becomes the values a show runs with. The fixture
 * gives each test a fresh database file in a temporary folder, fills it through the editor's own
 * insert or through raw SQL, and reads it back with readShowSettings for one fixed screen size.
 * The result is tested like an optional: it is empty when no row matches or the select fails. Rows
 * are committed before they are read, and the database must have its table before anything is
 * inserted.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "editor/SettingsRow.h"
#include "platform/Database.h"
#include "settings/PrefsModule.h"
#include "show/ShowSettingsRead.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"

using platform::Database;
using platform::SqlValue;

namespace {

const QSize kScreen(1920, 1080);

class ShowSettingsReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path has to be set before the file is created, and the table must exist before a
        // test inserts. ASSERT stops the set-up at the first step that fails.
        db.setDatabaseFile(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(PrefsModule::SettingsTableStatement));
        ASSERT_TRUE(db.Commit());
    }
    void insert(const SettingsRow& row)
    {
        ASSERT_TRUE(insertSettingsRow(db, row)) << db.ErrorMessage();
        ASSERT_TRUE(db.Commit());
    }
    QTemporaryDir dir;
    Database db;
};

}

TEST_F(ShowSettingsReadTest, TheEditorsRowComesBackAsTheShowsValues)
{
    SettingsRow row;
    row.SettingsName = "Wedding";
    row.Shrink = 10;
    row.Columns = 2;
    row.Rows = 3;
    row.FileName = true;
    row.Suffix = true;
    row.Header = 90;
    row.DropShadow = true;
    row.MaxLandscape = true;
    row.Font = "DejaVu Serif";
    row.Fontsize = 24;
    row.LandscapeFill = true;
    row.TextAlign = "Right";
    row.CyanVal = 12;
    row.MagentaVal = 34;
    row.YellowVal = 56;
    row.BoldVal = true;
    row.ItalicVal = true;
    row.TextBackingVal = true;
    row.FeaturePhoto = true;
    const QByteArray background = fixtures::makeJpeg(fixtures::flat(64, 48, Qt::blue));
    row.Background.assign(background.constData(), size_t(background.size()));
    // The length is passed because the third byte is zero; built from the pointer alone, the
    // string would end after two bytes and the comparison below would prove little.
    row.HoldingImage = std::string("\xFF\xD8\x00 holding \xFF\xD9", 13);
    insert(row);

    const auto read = readShowSettings(db, "Wedding", kScreen);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Shrink, 10);
    EXPECT_EQ(read->Columns, 2);
    EXPECT_EQ(read->Rows, 3);
    EXPECT_TRUE(read->FileName);
    EXPECT_TRUE(read->Suffix);
    EXPECT_EQ(read->Header, 90);
    EXPECT_TRUE(read->DropShadow);
    EXPECT_TRUE(read->MaxLandscape);
    EXPECT_EQ(read->TextFont, "DejaVu Serif");
    EXPECT_EQ(read->TextSize, 24);
    EXPECT_TRUE(read->Landscapefill);
    EXPECT_EQ(read->TextAlign, "Right");
    EXPECT_EQ(read->CyanVal, 12);
    EXPECT_EQ(read->MagentaVal, 34);
    EXPECT_EQ(read->YellowVal, 56);
    EXPECT_TRUE(read->BoldVal);
    EXPECT_FALSE(read->UnderlineVal);
    EXPECT_TRUE(read->ItalicVal);
    EXPECT_TRUE(read->TextbackingVal);
    EXPECT_TRUE(read->FeaturePhoto);
    ASSERT_FALSE(read->Background.isNull());
    EXPECT_EQ(read->Background.width(), 64);
    EXPECT_EQ(read->HoldingImage, row.HoldingImage) << "the holding picture's bytes are kept as stored";
}

TEST_F(ShowSettingsReadTest, StoredFormsOtherThanTheEditorsOwnReadAsTheShowExpects)
{
    // Written by hand: empty colour text, the words "False"/"True", a Boolean 0, a background
    // that is no JPEG.
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO Setup (SettingsName, Columns, CyanVal, MagentaVal, TextBackingVal, FeaturePhoto, DropShadow, "
        "Background, Fontsize) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {SqlValue("Hand made"), SqlValue("3 columns"), SqlValue(""), SqlValue("7.9"), SqlValue("False"), SqlValue("True"),
         SqlValue(false), SqlValue::bytes("not a picture"), SqlValue(18)}));
    ASSERT_TRUE(db.Commit());
    // Capturing starts before the read, so a message logged while the row is decoded counts toward
    // the single one expected below.
    testsupport::LogCapture log;
    auto read = readShowSettings(db, "Hand made", kScreen);
    ASSERT_TRUE(read);
    // Text is read as its leading whole number: "3 columns" gives 3, "7.9" gives 7, and empty text
    // gives 0.
    EXPECT_EQ(read->Columns, 3);
    EXPECT_EQ(read->CyanVal, 0);
    EXPECT_EQ(read->MagentaVal, 7);
    EXPECT_FALSE(read->TextbackingVal);
    EXPECT_TRUE(read->FeaturePhoto);
    EXPECT_FALSE(read->DropShadow);
    EXPECT_TRUE(read->Background.isNull());
    // Said once, not again at each screen the show composes, on this monitor or another.
    for (QSize screen : {kScreen, QSize(1024, 1280)}) fitBackground(*read, screen);
    EXPECT_EQ(log.count({"Background", "does not decode"}), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(read->TextSize, 18);
    EXPECT_TRUE(read->HoldingImage.empty());
}

TEST_F(ShowSettingsReadTest, NamesAreBoundAndMatchedExactlyTheFirstRowWinning)
{
    // The quotes and the semicolon would break or change a statement that had the name pasted into
    // it. The two "Twins" rows differ in Columns (5 and 6), so the value read tells which row was
    // taken.
    for (auto [name, columns] : {std::pair{"Anne's \"party\"; DROP TABLE Setup", 4}, std::pair{"Twins", 5},
                                 std::pair{"Twins", 6}})
    {
        SettingsRow row;
        row.SettingsName = name;
        row.Columns = columns;
        insert(row);
    }
    struct Case { const char* name; int columns; };   // 0: no set
    for (const Case& c : {Case{"Anne's \"party\"; DROP TABLE Setup", 4}, Case{"Twins", 5}, Case{"twins", 0},
                          Case{"Select Slideshow Settings...", 0}, Case{"", 0}}) {
        const auto read = readShowSettings(db, c.name, kScreen);
        // No result is mapped to 0, which none of the inserted rows uses for Columns, so one
        // comparison covers both found and not found.
        EXPECT_EQ(read ? read->Columns : 0, c.columns) << c.name;
    }
}

TEST_F(ShowSettingsReadTest, FailedSelectReadsNoSet)
{
    ASSERT_TRUE(db.SQLExecute("DROP TABLE Setup"));
    EXPECT_FALSE(readShowSettings(db, "Twins", kScreen));
    // This database was never given a file, so the select fails for another reason than the
    // dropped table above; both must end in an empty result.
    Database closed;
    EXPECT_FALSE(readShowSettings(closed, "Twins", kScreen));
}
