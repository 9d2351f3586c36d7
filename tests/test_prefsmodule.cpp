/*
 * Checks how the settings and start-up databases are opened, created, repaired and reported on,
 * against real SQLite files in the preferences folder. PrefsModule keeps both connections as
 * static state, so the fixture releases them and empties the folder around the tests. A test
 * usually loads a database, works through the static pointer and, where the file on disk matters,
 * commits and releases before it reads or loads again. Message boxes are not shown to a person:
 * MessageBoxScript collects their texts, and the tests compare the whole list.
 */
#include "platform/MessageBox.h"
#include "settings/PrefsModule.h"
#include "support/Files.h"
#include "support/ForeignLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using platform::Database;
using platform::MessageBoxScript;

using testsupport::ForeignLock;
using testsupport::writeFile;
using testsupport::readFile;

namespace {

// Shown as a second box, after the one with the SQLite code, when an existing file cannot be
// opened.
const std::string OpenFailed = "There is a problem with your settings file.";
// Both loaders use this text, so a start-up database that cannot be created also speaks of the
// Settings database.
const std::string CreateFailed = "Database Error\n\nThere was an error when creating the Settings database.";

std::string documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

std::string prefsFolder()
{
    return documents() + "/Pellucarte Prefs";
}

std::string settingsFile()
{
    return prefsFolder() + "/Pellucarte Settings.db";
}

std::string startupFile()
{
    return prefsFolder() + "/Startup.db";
}

// The three table statements word for word, odd spacing included.
const char* const SetupStatement =
    "create table Setup (SettingsName varchar, Shrink integer, Columns integer, Rows integer,FileName boolean, "
    "Suffix boolean, Thumbnail boolean, ThumbnailFolder boolean, ThumbnailDovecrane boolean,Background blob, "
    "BGName varchar, Header integer, DropShadow boolean, ID integer NOT NULL PRIMARY KEY,MaxLandscape boolean, "
    "Font varchar, Fontsize integer, LandscapeFill boolean, HoldingImage varchar, HoldingName varchar,TextAlign "
    "varchar, CyanVal varchar, MagentaVal varchar, YellowVal varchar, BoldVal varchar, UnderlineVal "
    "varchar,ItalicVal varchar, TextBackingVal varchar, FeaturePhoto varchar, FontSelectionVal varchar, WizardOn "
    "varchar)";
// Belongs to the settings database alone; the start-up database must not get this table.
const char* const WizardStatement = "create table Wizard (WizardOn varchar)";
// The start-up table is also named Setup, so a check has to go to the right connection as well as
// the right name.
const char* const StartupStatement =
    "create table Setup (ID integer NOT NULL PRIMARY KEY, SettingsOne varchar, SettingsOneFolder "
    "varchar,SettingsOneTimer varchar, SettingsOneMonitor varchar, SettingsOnePortraitOn varchar, SettingsTwo "
    "varchar, SettingsTwoFolder varchar, SettingsTwoTimer varchar,SettingsTwoMonitor varchar, "
    "SettingsTwoPortraitOn varchar)";

// The statement as SQLite keeps it: the leading keywords upper-cased.
std::string asStored(const char* statement)
{
    // SQLite normalises just the opening keywords and keeps the rest of the text as typed, so
    // "create table Wizard (WizardOn varchar)" is stored as "CREATE TABLE Wizard (WizardOn
    // varchar)". Spacing inside the brackets therefore still counts in the comparison.
    std::string s = statement;
    return "CREATE TABLE" + s.substr(std::string("create table").size());
}

// A missing table gives a readable placeholder instead of an empty string, so a failed comparison
// names the table, and a test can also expect its absence.
std::string storedSchema(Database& db, const char* table)
{
    auto rs = db.SQLSelect("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
    if (!rs || rs->Eof()) return "(no table " + std::string(table) + ")";
    return rs->Field("sql").StringValue();
}

// Gives -1 when the query fails, which keeps a missing table apart from an empty one with 0 rows.
// The table name is joined into the text because SQL cannot bind a name as a parameter.
int rowCount(Database& db, const char* table)
{
    auto rs = db.SQLSelect(std::string("SELECT count(*) AS n FROM ") + table);
    return rs && !rs->Eof() ? rs->Field("n").IntegerValue() : -1;
}

class PrefsModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connections left from an earlier test are let go before their files are deleted beneath
        // them.
        PrefsModule::Release();
        QDir(QString::fromStdString(prefsFolder())).removeRecursively();
        // The folder has to exist before a load: without it, creating a database fails, as a later
        // test shows.
        QDir().mkpath(QString::fromStdString(prefsFolder()));
        MessageBoxScript::clear();
    }
    void TearDown() override
    {
        PrefsModule::Release();
        MessageBoxScript::clear();
    }
};

TEST_F(PrefsModuleTest, FirstStartCreatesBothDatabasesWithTheExactTables)
{
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    ASSERT_TRUE(PrefsModule::LoadStartupDB());
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(settingsFile())));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(startupFile())));

    // The pointers are followed only after both loads have passed their ASSERT.
    Database& settings = *PrefsModule::PelSettingsDB;
    Database& startup = *PrefsModule::StartUpDB;
    EXPECT_EQ(storedSchema(settings, "Setup"), asStored(SetupStatement));
    EXPECT_EQ(storedSchema(settings, "Wizard"), asStored(WizardStatement));
    EXPECT_EQ(storedSchema(startup, "Setup"), asStored(StartupStatement));
    EXPECT_EQ(storedSchema(startup, "Wizard"), "(no table Wizard)");
    EXPECT_EQ(rowCount(settings, "Setup"), 0);
    EXPECT_EQ(rowCount(startup, "Setup"), 0);

    // A new Wizard table starts with one row holding the text "True", while the Setup tables start
    // empty.
    auto rs = settings.SQLSelect("SELECT WizardOn FROM Wizard");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("WizardOn").StringValue(), "True");

    // The module's own constants are compared with the copies above, so a change to a statement
    // there has to be repeated here on purpose.
    EXPECT_STREQ(PrefsModule::SettingsTableStatement, SetupStatement);
    EXPECT_STREQ(PrefsModule::WizardTableStatement, WizardStatement);
    EXPECT_STREQ(PrefsModule::StartupTableStatement, StartupStatement);
}

TEST_F(PrefsModuleTest, ALaterStartKeepsRowsAndAddsNoSecondWizardRow)
{
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    // An insert stays pending until Commit, so the row would not survive the release without the
    // next line.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->InsertRecord("Setup", {{"SettingsName", "Kept"}}));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    PrefsModule::Release();
    // Read after the release, when the committed row is in the file and no connection is open on
    // it.
    const std::string before = readFile(settingsFile());

    // The start-up database is missing: only it is made.
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    ASSERT_TRUE(PrefsModule::LoadStartupDB());
    EXPECT_EQ(rowCount(*PrefsModule::PelSettingsDB, "Wizard"), 1);
    EXPECT_EQ(rowCount(*PrefsModule::PelSettingsDB, "Setup"), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(startupFile())));
    // Equal bytes show that a load of a complete database writes nothing at all, not merely that
    // the rows are still there.
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
}

TEST_F(PrefsModuleTest, ExistingFilesThatAreEmptyLackTablesOrAreNoDatabase)
{
    std::string withOtherTable;
    {
        // The inner block closes this connection before the file is read and removed.
        Database db(prefsFolder() + "/other.db");
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE Other (x)"));
        ASSERT_TRUE(db.Commit());
    }
    withOtherTable = readFile(prefsFolder() + "/other.db");
    QFile::remove(QString::fromStdString(prefsFolder() + "/other.db"));

    struct Case {
        const char* what;
        // Written to the file as is. Zero bytes count as a valid empty database for SQLite,
        // whereas 2048 bytes without its header give error 26.
        std::string content;
        bool opens;
        // The full list of boxes in the order they appear; an empty list means the load must stay
        // silent.
        std::vector<std::string> messages;
    } cases[] = {
        {"zero bytes", "", true, {}},
        {"a database without our tables", withOtherTable, true, {}},
        {"not a database", std::string(2048, '\x5a'), false,
         {"Database Error: 26\n\nfile is encrypted or is not a database", OpenFailed}},
    };
    for (const auto& c : cases) {
        // Each content is tried as the settings file and then as the start-up file, giving six
        // runs.
        for (bool settings : {true, false}) {
            PrefsModule::Release();
            MessageBoxScript::clear();
            const std::string file = settings ? settingsFile() : startupFile();
            // Both files go, so nothing made by the previous run can affect this one.
            QFile::remove(QString::fromStdString(settingsFile()));
            QFile::remove(QString::fromStdString(startupFile()));
            writeFile(file, c.content);

            const bool opened = settings ? PrefsModule::LoadSettingsDB() : PrefsModule::LoadStartupDB();
            const std::string which = std::string(c.what) + (settings ? " (settings)" : " (start-up)");
            EXPECT_EQ(opened, c.opens) << which;
            EXPECT_EQ(MessageBoxScript::shownTexts(), c.messages) << which;
            if (!c.opens) {
                EXPECT_EQ(readFile(file), c.content) << which << ": the file must be left as it was";
                // After a failed load there is no open database to inspect, so the table checks
                // below are skipped.
                continue;
            }
            // The missing tables were made, and a new Wizard table got its row.
            Database& db = settings ? *PrefsModule::PelSettingsDB : *PrefsModule::StartUpDB;
            EXPECT_EQ(storedSchema(db, "Setup"),
                      asStored(settings ? SetupStatement : StartupStatement))
                << which;
            // Checked for the settings database alone, since the start-up database has no Wizard
            // table.
            if (settings) EXPECT_EQ(rowCount(db, "Wizard"), 1) << which;
        }
    }
}

TEST_F(PrefsModuleTest, ADatabaseThatCannotBeCreatedEndsTheStartWithTheSettingsMessage)
{
    // Takes away the folder that SetUp made, so that neither file can be created in it.
    QDir(QString::fromStdString(prefsFolder())).removeRecursively();
    for (bool settings : {true, false}) {
        MessageBoxScript::clear();
        EXPECT_FALSE(settings ? PrefsModule::LoadSettingsDB() : PrefsModule::LoadStartupDB());
        EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{CreateFailed});
    }
}

// Another program holding a database for a moment (a backup, a database browser) does not stop
// the start; one that holds it past the wait gets the database error, and the start ends.
TEST_F(PrefsModuleTest, ALockHeldForAMomentIsWaitedForALongerOneEndsTheStart)
{
    for (bool settings : {true, false}) {
        SCOPED_TRACE(settings ? "settings" : "start-up");
        const auto load = [settings] { return settings ? PrefsModule::LoadSettingsDB() : PrefsModule::LoadStartupDB(); };
        // The first load creates the file, so that there is a complete database to lock; the
        // release then forces the next load to open it afresh.
        ASSERT_TRUE(load());
        PrefsModule::Release();
        {
            // This lock is limited to 300 and ends while the load is still waiting, so the load
            // succeeds without a box.
            ForeignLock lock(settings ? settingsFile() : startupFile(), ForeignLock::Kind::Write, 300);
            ASSERT_TRUE(lock.held());
            EXPECT_TRUE(load());
            EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{});
        }
        PrefsModule::Release();
        {
            // The wait is cut to 100 and the lock below has no time limit, so the load runs out of
            // patience. Error 5 is SQLite's code for a busy database.
            testsupport::ShortBusyTimeout wait(100);
            ForeignLock lock(settings ? settingsFile() : startupFile(), ForeignLock::Kind::Write);
            ASSERT_TRUE(lock.held());
            EXPECT_FALSE(load());
            EXPECT_EQ(MessageBoxScript::shownTexts(),
                      (std::vector<std::string>{"Database Error: 5\n\ndatabase is locked", OpenFailed}));
        }
        PrefsModule::Release();
        // The collected texts would otherwise carry over into the second round, whose first check
        // expects an empty list.
        MessageBoxScript::clear();
    }
}

TEST_F(PrefsModuleTest, DatabaseErrorReportShowsCodeAndMessageAndRollsBackOnlyThatDatabase)
{
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    ASSERT_TRUE(PrefsModule::LoadStartupDB());
    Database& settings = *PrefsModule::PelSettingsDB;
    Database& startup = *PrefsModule::StartUpDB;

    // The operator's save: pending changes in both, then an insert into the start-up table fails.
    ASSERT_TRUE(settings.InsertRecord("Setup", {{"SettingsName", "pending"}}));
    ASSERT_TRUE(startup.InsertRecord("Setup", {{"ID", 1}, {"SettingsOne", "a"}}));
    // ID is the primary key, so a second row with ID 1 breaks the constraint, which SQLite reports
    // as 19.
    EXPECT_FALSE(startup.InsertRecord("Setup", {{"ID", 1}, {"SettingsOne", "b"}}));
    // Built before the report, because it reads the connection's current error and later
    // statements on that connection replace it.
    const std::string expected = "Database Error: " + std::to_string(startup.ErrorCode()) + "\n\n" + startup.ErrorMessage();
    EXPECT_EQ(startup.ErrorCode(), 19);

    PrefsModule::DisplayDatabaseError(startup, true);
    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{expected});
    // The rollback also undoes the first, successful insert, as it was in the same uncommitted
    // transaction: 0 rows here, while the settings database keeps its 1 pending row.
    EXPECT_EQ(rowCount(startup, "Setup"), 0);
    EXPECT_EQ(rowCount(settings, "Setup"), 1);

    // Without rollback nothing is undone; without an error the current (empty) state is shown.
    MessageBoxScript::clear();
    // A successful insert sets the error state back, hence code 0 and an empty message in the box
    // below.
    ASSERT_TRUE(startup.InsertRecord("Setup", {{"SettingsOne", "c"}}));
    PrefsModule::DisplayDatabaseError(startup, false);
    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"Database Error: 0\n\n"});
    EXPECT_EQ(rowCount(startup, "Setup"), 1);
}

TEST_F(PrefsModuleTest, SetNamesWithQuotesAndPictureBytesWithNulsGoThroughTheRealTable)
{
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    Database& db = *PrefsModule::PelSettingsDB;
    // Holds both kinds of quote, which would break a statement that pasted the name into its text.
    const std::string name = "Grandma's \"Big\" Day";
    // The length is given because the bytes contain NULs: without it the string would end after
    // the first 4 of its 17 bytes.
    const std::string jpeg("\xFF\xD8\xFF\xDB\x00\x43\x00\x08\x06\x06\x07\x06\x05\x08\x00\xFF\xD9", 17);
    ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", name},
                                          {"HoldingImage", platform::SqlValue::bytes(jpeg)},
                                          {"Background", platform::SqlValue::bytes(jpeg)},
                                          {"FileName", true},
                                          {"BoldVal", "True"}}));
    ASSERT_TRUE(db.Commit());
    PrefsModule::Release();

    // Loading again makes the checks read what reached the file rather than what the first
    // connection still held.
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT * FROM Setup WHERE SettingsName = ?", {name});
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->Eof());
    // HoldingImage is declared varchar and Background blob, yet both must return the same 17
    // bytes.
    EXPECT_EQ(rs->Field("HoldingImage").StringValue(), jpeg);
    EXPECT_EQ(rs->Field("Background").StringValue(), jpeg);
    EXPECT_TRUE(rs->Field("FileName").BooleanValue());
    // The column was written as BoldVal with the text "True"; field names are found whatever their
    // case, and that text reads as a true boolean.
    EXPECT_TRUE(rs->Field("boldval").BooleanValue());
    // No ID was given in the insert; SQLite fills an integer primary key by itself.
    EXPECT_GT(rs->Field("id").IntegerValue(), 0);
}

}
