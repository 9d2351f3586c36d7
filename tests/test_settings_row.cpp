/*
 * Saves, reads and updates sets through the SettingsRow functions and compares the outcome with
 * the row that went in, or with the raw stored values. The fixture makes a new database with both
 * tables for each test. Its insert helper saves and commits a row and returns the key as text,
 * which readSettingsRow and updateSettingsRow then take. Several tests write with plain SQL
 * instead, to place values or names that the functions themselves would not have stored.
 */
#include "editor/SettingsRow.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Database.h"
#include "platform/RecordSet.h"

using platform::Database;
using platform::SqlValue;

namespace {

// Column types steer what SQLite stores: "boolean" gets numeric affinity and "varchar" text
// affinity, so a number put into CyanVal is kept as text. ID, as "integer PRIMARY KEY", is the
// rowid itself, which is why LastRowID yields the key. SettingsName has no UNIQUE constraint, so
// the table accepts duplicate names.
const char* const kSetupSchema =
    "create table Setup (SettingsName varchar, Shrink integer, Columns integer, Rows integer,FileName boolean, "
    "Suffix boolean, Thumbnail boolean, ThumbnailFolder boolean, ThumbnailDovecrane boolean,Background blob, "
    "BGName varchar, Header integer, DropShadow boolean, ID integer NOT NULL PRIMARY KEY,MaxLandscape boolean, "
    "Font varchar, Fontsize integer, LandscapeFill boolean, HoldingImage varchar, HoldingName varchar,TextAlign "
    "varchar, CyanVal varchar, MagentaVal varchar, YellowVal varchar, BoldVal varchar, UnderlineVal varchar,"
    "ItalicVal varchar, TextBackingVal varchar, FeaturePhoto varchar, FontSelectionVal varchar, WizardOn varchar)";

class SettingsRowTest : public testing::Test {
protected:
    void SetUp() override
    {
        db.setDatabaseFile(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(kSetupSchema));
        // Created without a row, so the first flag written has none to update.
        ASSERT_TRUE(db.SQLExecute("create table Wizard (WizardOn varchar)"));
        ASSERT_TRUE(db.Commit());
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a
    // failure it still returns a key, which may belong to an earlier row.
    std::string insert(const SettingsRow& row)
    {
        EXPECT_TRUE(insertSettingsRow(db, row)) << db.ErrorMessage();
        EXPECT_TRUE(db.Commit());
        return std::to_string(db.LastRowID());
    }

    // IdxField counts columns from 1. The marker text keeps "no row" apart from a row holding an
    // empty value.
    std::string scalar(const std::string& sql, std::vector<SqlValue> params = {})
    {
        auto rs = db.SQLSelect(sql, params);
        if (!rs || rs->Eof()) return "<none>";
        return rs->IdxField(1).StringValue();
    }

    QTemporaryDir dir;
    Database db;
};

// Picture bytes with what breaks a text round trip: NULs, 0xFF, invalid UTF-8.
std::string pictureBytes(char seed)
{
    std::string b("\xFF\xD8\xFF\xE0", 4);
    // 37 is odd, so 256 successive steps hit each byte value once, and 300 steps cover them all.
    // With seed 1 the run starts 1, 38, 75. Different seeds give the two pictures different bytes,
    // so swapped columns would show.
    for (int i = 0; i < 300; ++i) b.push_back(static_cast<char>((i * 37 + seed) & 0xFF));
    b.push_back('\0');
    // The length is given explicitly because the literal starts with a NUL; without it the string
    // would come out empty.
    b += std::string("\x00\xFF\xD9", 3);
    return b;
}

// Leaves ID unset, as the database assigns it. Tests fill it in before comparing whole rows.
SettingsRow everythingSet(const std::string& name)
{
    SettingsRow r;
    r.SettingsName = name;
    r.Shrink = 35;
    r.Columns = 6;
    r.Rows = 3;
    r.FileName = true;
    r.Suffix = true;
    r.Thumbnail = true;
    r.ThumbnailFolder = false;
    r.ThumbnailDovecrane = true;
    r.Background = pictureBytes(1);
    r.BGName = "stage's \"best\".jpg";
    r.Header = 120;
    r.DropShadow = true;
    r.MaxLandscape = true;
    r.Font = "DejaVu Serif";
    r.Fontsize = 48;
    r.LandscapeFill = true;
    r.HoldingImage = pictureBytes(2);
    r.HoldingName = "hold.jpg";
    r.TextAlign = "Right";
    r.CyanVal = 35;
    r.MagentaVal = 100;
    r.YellowVal = 7;
    r.BoldVal = true;
    r.UnderlineVal = false;
    r.ItalicVal = true;
    r.TextBackingVal = false;
    r.FeaturePhoto = true;
    r.FontSelectionVal = 17;
    return r;
}

TEST_F(SettingsRowTest, EveryColumnComesBackAsSavedWhateverTheName)
{
    // Besides quotes and SQL fragments, the list has LIKE wildcards, an empty name and texts that
    // the program's own menus use as entries.
    const char* names[] = {
        "Stage", "O'Brien", "\"quoted\"", "'; DROP TABLE Setup;--", "a;b", "%_", "back\\slash", "",
        "Select Slideshow Settings...", "Add/Remove...", "-", "Ünïcødé é", "Select Font...",
    };
    for (const char* name : names) {
        SettingsRow row = everythingSet(name);
        const std::string id = insert(row);
        const std::optional<SettingsRow> back = readSettingsRow(db, id);
        ASSERT_TRUE(back.has_value()) << name;
        row.ID = std::stoll(id);
        EXPECT_EQ(*back, row) << name;
        EXPECT_EQ(back->Background.size(), row.Background.size()) << name;
    }
    // One row per name shows that no save replaced another and that the DROP TABLE text was stored
    // as a plain name.
    EXPECT_EQ(scalar("SELECT count(*) FROM Setup"), std::to_string(std::size(names)));
}

TEST_F(SettingsRowTest, StoredFormsAreThoseOtherReadersExpect)
{
    const std::string id = insert(everythingSet("Forms"));
    // Flags are stored in two ways: FileName as the integer 1, BoldVal as the text "True". A
    // nullptr value means only the type is checked, as for the pictures.
    struct Case { const char* column; const char* type; const char* value; } cases[] = {
        {"Background", "blob", nullptr},
        {"HoldingImage", "blob", nullptr},
        {"FileName", "integer", "1"},
        {"ThumbnailFolder", "integer", "0"},
        {"Shrink", "integer", "35"},
        {"Fontsize", "integer", "48"},
        {"BoldVal", "text", "True"},
        {"UnderlineVal", "text", "False"},
        {"TextBackingVal", "text", "False"},
        {"FeaturePhoto", "text", "True"},
        {"CyanVal", "text", "35"},
        {"FontSelectionVal", "text", "17"},
        {"WizardOn", "text", "false"},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(" FROM Setup WHERE ID = ") + id;
        EXPECT_EQ(scalar(std::string("SELECT typeof(") + c.column + ")" + where), c.type) << c.column;
        if (c.value) EXPECT_EQ(scalar(std::string("SELECT ") + c.column + where), c.value) << c.column;
    }
}

TEST_F(SettingsRowTest, ReadsBothTruthFormsAndNumbersLeniently)
{
    // Plain SQL, to store forms that insertSettingsRow does not write. Column affinity acts first:
    // '24.0' in the integer column Fontsize is already stored as 24, while 'abc' in Shrink stays
    // text and is left to the reader.
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO Setup (ID, SettingsName, FileName, Suffix, DropShadow, BoldVal, ItalicVal, UnderlineVal, "
        "TextBackingVal, FeaturePhoto, Shrink, CyanVal, MagentaVal, Fontsize, FontSelectionVal) "
        "VALUES (5, 'old', 'True', 'false', 1, 1, 'TRUE', 0, 'False', 'true', 'abc', '35%', '', '24.0', ' 12')"));
    ASSERT_TRUE(db.Commit());
    const std::optional<SettingsRow> r = readSettingsRow(db, "5");
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->FileName);
    EXPECT_FALSE(r->Suffix);
    EXPECT_TRUE(r->DropShadow);
    EXPECT_TRUE(r->BoldVal);
    EXPECT_TRUE(r->ItalicVal);
    EXPECT_FALSE(r->UnderlineVal);
    EXPECT_FALSE(r->TextBackingVal);
    EXPECT_TRUE(r->FeaturePhoto);
    EXPECT_EQ(r->Shrink, 0);
    // Reading stops at the first character that is no digit, so '35%' gives 35, while 'abc' has no
    // leading number and gives 0.
    EXPECT_EQ(r->CyanVal, 35);
    EXPECT_EQ(r->MagentaVal, 0);
    EXPECT_EQ(r->Fontsize, 24);
    EXPECT_EQ(r->FontSelectionVal, 12);
    EXPECT_TRUE(r->Background.empty());
}

TEST_F(SettingsRowTest, AnIdThatNamesNoRowReadsNothing)
{
    // The first row of an empty table gets ID 1. So "1 OR 1=1" would find this set if it were
    // pasted into the SQL or cut down to its leading number.
    insert(everythingSet("Only"));
    for (const char* id : {"", "abc", "999", "1 OR 1=1", "-1"})
        EXPECT_FALSE(readSettingsRow(db, id).has_value()) << id;
}

TEST_F(SettingsRowTest, UpdateChangesOnlyItsRowAndFailsWhenItChangesNone)
{
    const std::string a = insert(everythingSet("A"));
    const std::string b = insert(everythingSet("B"));
    SettingsRow edited = everythingSet("A renamed");
    // An emptied picture has to overwrite the stored one, not be skipped as "nothing to save".
    edited.Background.clear();
    edited.Columns = 3;
    ASSERT_TRUE(updateSettingsRow(db, a, "A", edited)) << db.ErrorMessage();
    ASSERT_TRUE(db.Commit());
    edited.ID = std::stoll(a);
    EXPECT_EQ(readSettingsRow(db, a), edited);
    SettingsRow untouched = everythingSet("B");
    untouched.ID = std::stoll(b);
    EXPECT_EQ(readSettingsRow(db, b), untouched);

    // The name passed is the one now stored, so only the ID can be the reason for failing. An
    // UPDATE that matches no row is no error in SQL, hence false without a database error.
    for (const char* missing : {"999", "", "abc"}) {
        EXPECT_FALSE(updateSettingsRow(db, missing, "A renamed", edited)) << missing;
        EXPECT_FALSE(db.Error()) << missing;   // no database error, and still no save
    }
    // The set was deleted after it had been read: saving must fail and not bring it back.
    ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup WHERE ID = ?", {SqlValue(b)}));
    EXPECT_FALSE(updateSettingsRow(db, b, "B", edited));
}

// The update writes over the set it was read as: its ID and the name it had then.
TEST_F(SettingsRowTest, UpdateMatchesTheSetByTheNameItWasReadWith)
{
    struct Case {
        const char* what;
        const char* stored;       // the name now stored under the ID (nullptr: NULL)
        const char* openedName;   // the name the set had when it was read
        bool written;
    } cases[] = {
        {"unchanged", "Mine", "Mine", true},
        {"a name with quotes", "O'Brien \"B\"", "O'Brien \"B\"", true},
        {"a set without a name, read as an empty one", nullptr, "", true},
        {"renamed meanwhile, or its ID taken by another set", "Theirs", "Mine", false},
        {"names differ in case only", "mine", "Mine", false},
        {"an empty name against a set that has one", "Mine", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
        const std::string id = insert(everythingSet("Other"));
        // Stores the name directly, as another program might. The NULL case matters because in SQL
        // NULL = '' is not true, so a plain comparison would never match an unnamed set.
        ASSERT_TRUE(db.SQLExecute("UPDATE Setup SET SettingsName = ? WHERE ID = ?",
                                  {c.stored ? SqlValue(c.stored) : SqlValue(), SqlValue(id)}));
        ASSERT_TRUE(db.Commit());
        const std::optional<SettingsRow> before = readSettingsRow(db, id);
        ASSERT_TRUE(before);

        SettingsRow mine = everythingSet("Mine, edited");
        mine.Columns = 9;
        EXPECT_EQ(updateSettingsRow(db, id, c.openedName, mine), c.written);
        EXPECT_FALSE(db.Error());
        ASSERT_TRUE(db.Commit());
        mine.ID = std::stoll(id);
        // On a mismatch the whole earlier row has to be intact, not just its name: Columns stays 6
        // and does not become 9.
        EXPECT_EQ(readSettingsRow(db, id), c.written ? mine : *before);
    }
}

TEST_F(SettingsRowTest, NameTakenComparesExactly)
{
    insert(everythingSet("Stage"));
    insert(everythingSet("O'Brien"));
    // "stage" and "Stage " differ from the stored "Stage" by case and by a trailing space, and
    // both count as free.
    struct Case { const char* name; bool taken; } cases[] = {
        {"Stage", true}, {"stage", false}, {"Stage ", false}, {"O'Brien", true}, {"' OR '1'='1", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsNameTaken(db, c.name), c.taken) << c.name;
}

TEST_F(SettingsRowTest, FailedWritesReportAnError)
{
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON Setup BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse2 BEFORE UPDATE ON Setup BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Committed so that the Rollback below undoes only the failed insert and leaves both triggers
    // in place.
    ASSERT_TRUE(db.Commit());
    EXPECT_FALSE(insertSettingsRow(db, everythingSet("X")));
    EXPECT_TRUE(db.Error());
    ASSERT_TRUE(db.Rollback());
    // Only the insert trigger goes: the update needs a stored row to fail on, because the trigger
    // fires per row.
    ASSERT_TRUE(db.SQLExecute("DROP TRIGGER refuse"));
    const std::string id = insert(everythingSet("Y"));
    EXPECT_FALSE(updateSettingsRow(db, id, "Y", everythingSet("Z")));
    EXPECT_TRUE(db.Error());
}

TEST_F(SettingsRowTest, WizardFlagIsWrittenWithOrWithoutItsRow)
{
    ASSERT_TRUE(writeWizardFlag(db, false));
    // group_concat joins the values of all rows, so a second row would show up as "False,True".
    // The first write adds the row, the second changes it.
    EXPECT_EQ(scalar("SELECT group_concat(WizardOn) FROM Wizard"), "False");
    ASSERT_TRUE(writeWizardFlag(db, true));
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(scalar("SELECT group_concat(WizardOn) FROM Wizard"), "True");
}

}
