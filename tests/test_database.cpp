/*
 * Exercises a wrapper over SQLite through real files in a temporary folder: a Database is created
 * or connected, written with SQLExecute or InsertRecord, and read back as records whose fields
 * convert to text, integer or Boolean. No test sends BEGIN; changes gather until Commit keeps
 * them, and Rollback or the end of the object drops them. Calls report failure by their return
 * value, and Error, ErrorCode and ErrorMessage hold the details until a later call succeeds.
 * createSettingsLike has to run before a test touches the Setup table.
 */
#include "platform/Database.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using platform::Database;
using platform::SqlValue;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

constexpr const char* TestKey = "tEsTkEy0123456789abcdefABCD";   // 28 characters, not the build's key

// googletest builds a new fixture object for every test, so no test sees a database file left by
// another.
class DatabaseTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // A fresh plain database with a table shaped like the settings table's interesting columns.
    void createSettingsLike(Database& db)
    {
        // The path has to be set first, because CreateDatabaseFile takes no argument and works on
        // the file named here.
        db.setDatabaseFile(path("settings.db"));
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage();
        ASSERT_TRUE(db.SQLExecute("create table Setup (SettingsName varchar, Fontsize integer, FileName boolean, "
                                  "Background blob, HoldingImage varchar, BoldVal varchar, ID integer NOT NULL PRIMARY KEY)"))
            << db.ErrorMessage();
        // Committed so that a later Rollback in a test undoes that test's rows and not the table
        // itself.
        ASSERT_TRUE(db.Commit());
    }

    // Deletes the folder with the fixture, after the Database objects local to the test body have
    // been destroyed.
    QTemporaryDir dir;
};

TEST_F(DatabaseTest, PictureBytesWithNulsRoundTripThroughBlobAndVarcharColumns)
{
    Database db;
    createSettingsLike(db);
    // JPEG-like bytes: NULs, bytes that are no UTF-8, a lone high byte at the end.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\xC3\x28\x00\x00\xFE\xFF\x80", 20);
    ASSERT_EQ(bytes.size(), 20u);
    ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", "a"},
                                          {"Background", SqlValue::bytes(bytes)},
                                          {"HoldingImage", SqlValue::bytes(bytes)}}))
        << db.ErrorMessage();
    ASSERT_TRUE(db.Commit());

    auto rs = db.SQLSelect("SELECT Background, HoldingImage FROM Setup");
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->Eof());
    // std::string compares by length and not up to the first NUL, so a value cut at an embedded
    // NUL would fail here.
    EXPECT_EQ(rs->Field("Background").StringValue(), bytes);
    EXPECT_EQ(rs->Field("HoldingImage").StringValue(), bytes);
}

TEST_F(DatabaseTest, NameWithQuotesIsStoredAndFoundThroughBoundParameters)
{
    Database db;
    createSettingsLike(db);
    // Holds both kinds of quote, a statement separator and a comment marker. Bound to a ? it is
    // plain data, so the table survives and the select below finds the row by the same text.
    const std::string name = "Dad's \"Best\" Set; DROP TABLE Setup; --";
    ASSERT_TRUE(db.SQLExecute("INSERT INTO Setup (SettingsName, Fontsize) VALUES (?, ?)", {name, 24}));
    ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", "O'Brien"}, {"Fontsize", 12}}));
    ASSERT_TRUE(db.Commit());

    auto rs = db.SQLSelect("SELECT * FROM Setup WHERE SettingsName = ?", {name});
    ASSERT_TRUE(rs) << db.ErrorMessage();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("SettingsName").StringValue(), name);
    EXPECT_EQ(rs->Field("Fontsize").IntegerValue(), 24);

    rs = db.SQLSelect("SELECT Fontsize FROM Setup WHERE SettingsName = ?", {"O'Brien"});
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->Eof());
    // IdxField counts from 1, so the single selected column is 1. With two columns, as in the next
    // test, 3 is already out of range.
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 12);
}

TEST_F(DatabaseTest, FieldsAreFoundByNameWithoutRegardToCase)
{
    Database db;
    createSettingsLike(db);
    ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", "x"}, {"Fontsize", 30}}));
    // The insert has not been committed; a select on the same connection sees it all the same.
    auto rs = db.SQLSelect("SELECT SettingsName, Fontsize FROM Setup");
    ASSERT_TRUE(rs);
    for (const char* name : {"Fontsize", "FontSize", "FONTSIZE", "fontsize"})
        EXPECT_EQ(rs->Field(name).IntegerValue(), 30) << name;
    EXPECT_TRUE(rs->HasField("settingsNAME"));
    EXPECT_THROW(rs->Field("Font"), std::out_of_range);
    EXPECT_THROW(rs->IdxField(3), std::out_of_range);
    // There is one row, so this steps past the end, and from then on even a valid column name
    // throws.
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_THROW(rs->Field("Fontsize"), std::out_of_range);
}

TEST_F(DatabaseTest, BooleanViewAcceptsBothStoredForms)
{
    Database db;
    createSettingsLike(db);
    // Each value goes once into the boolean column and once into the varchar column.
    struct Case { SqlValue stored; bool expected; const char* what; } cases[] = {
        {true, true, "database Boolean true"},
        {false, false, "database Boolean false"},
        {"True", true, "text True"},
        {"False", false, "text False"},
        {"TRUE", true, "text in capitals"},
        {"false", false, "text in lower case"},
        {"1", true, "text 1"},
        {"0", false, "text 0"},
        {"", false, "empty text"},
        {"yes", false, "other text"},
        {SqlValue(), false, "null"},
        {2.5, true, "a nonzero number"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
        // SQLite gives the boolean column numeric affinity and the varchar column text affinity,
        // so one value can be stored in two forms: the text "1" becomes the integer 1 in FileName,
        // and 2.5 becomes the text "2.5" in BoldVal. BooleanValue has to give the same answer for
        // both.
        ASSERT_TRUE(db.InsertRecord("Setup", {{"FileName", c.stored}, {"BoldVal", c.stored}})) << c.what;
        auto rs = db.SQLSelect("SELECT FileName, BoldVal FROM Setup");
        ASSERT_TRUE(rs && !rs->Eof()) << c.what;
        EXPECT_EQ(rs->Field("FileName").BooleanValue(), c.expected) << c.what << " (boolean column)";
        EXPECT_EQ(rs->Field("BoldVal").BooleanValue(), c.expected) << c.what << " (varchar column)";
    }
}

TEST_F(DatabaseTest, NumbersInTextAreReadWithTheLenientParse)
{
    Database db;
    createSettingsLike(db);
    // The varchar column turns the int64_t into the text "5000000000", so it takes the same path
    // as the other texts and then stops at the int32_t maximum. "99.9" loses its fraction and
    // gives 99.
    struct Case { SqlValue stored; int32_t expected; } cases[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {" 7", 7}, {"99.9", 99}, {SqlValue(), 0}, {int64_t(5000000000), 2147483647},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
        ASSERT_TRUE(db.InsertRecord("Setup", {{"BoldVal", c.stored}}));
        auto rs = db.SQLSelect("SELECT BoldVal FROM Setup");
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ(rs->Field("BoldVal").IntegerValue(), c.expected) << rs->Field("BoldVal").StringValue();
    }
}

TEST_F(DatabaseTest, EncryptedDatabaseIsUnreadableWithoutItsKey)
{
    {
        // The inner block destroys this Database before the raw bytes of the file are read and the
        // file is opened again below.
        Database db(path("secret.db"));
        db.setEncryptionKey(std::string(TestKey));
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage();
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE checker (Splash BLOB)"));
        ASSERT_TRUE(db.InsertRecord("checker", {{"Splash", SqlValue::bytes("PLAINTEXTMARKER")}}));
        ASSERT_TRUE(db.Commit());
    }
    EXPECT_EQ(readFile(path("secret.db")).find("PLAINTEXTMARKER"), std::string::npos);
    // A plain SQLite file begins with this text, so its absence shows that the header is encrypted
    // along with the rows.
    EXPECT_EQ(readFile(path("secret.db")).find("SQLite format 3"), std::string::npos);

    // The second key differs from TestKey in its last character alone, so a nearly right key must
    // fail just as a missing one does.
    struct Case { std::optional<std::string> key; bool opens; } cases[] = {
        {std::nullopt, false},
        {std::string("tEsTkEy0123456789abcdefABCE"), false},
        {std::string(TestKey), true},
    };
    for (const auto& c : cases) {
        Database db(path("secret.db"));
        db.setEncryptionKey(c.key);
        // A wrong key has to show up in Connect itself and not in the first query after it.
        EXPECT_EQ(db.Connect(), c.opens) << (c.key ? *c.key : "no key");
        if (!c.opens) {
            EXPECT_TRUE(db.Error());
            EXPECT_NE(db.ErrorCode(), 0);
            EXPECT_FALSE(db.ErrorMessage().empty());
            EXPECT_EQ(db.ErrorMessage().find(TestKey), std::string::npos);
            continue;
        }
        auto rs = db.SQLSelect("SELECT Splash FROM checker");
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ(rs->Field("Splash").StringValue(), "PLAINTEXTMARKER");
    }
}

TEST_F(DatabaseTest, ConnectingToFilesThatAreNotDatabases)
{
    writeFile(path("empty.db"), "");
    writeFile(path("garbage.db"), std::string(4096, 'x'));
    struct Case { const char* file; bool opens; } cases[] = {
        {"empty.db", true},      // SQLite takes a zero-byte file as an empty database
        {"garbage.db", false},
        {"missing.db", false},
    };
    for (const auto& c : cases) {
        Database db(path(c.file));
        EXPECT_EQ(db.Connect(), c.opens) << c.file;
        EXPECT_EQ(db.Error(), !c.opens) << c.file;
        EXPECT_EQ(db.isConnected(), c.opens) << c.file;
    }
    // SQLite's default way of opening a file creates it when it is missing, so Connect has to
    // avoid that and leave nothing behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
    // The refused file must keep its 4096 bytes, since it may belong to some other program.
    EXPECT_EQ(readFile(path("garbage.db")), std::string(4096, 'x'));
}

TEST_F(DatabaseTest, RollbackUndoesEverySinceTheLastCommit)
{
    Database db;
    createSettingsLike(db);
    ASSERT_TRUE(db.InsertRecord("Setup", {{"ID", 1}, {"SettingsName", "kept"}}));
    ASSERT_TRUE(db.Commit());

    // Replace the row; the insert fails on the duplicate key, so the rollback must bring back the
    // deleted row as well.
    ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
    // Counts the rows touched by the latest statement, here the one row "kept".
    EXPECT_EQ(db.changes(), 1);
    ASSERT_TRUE(db.InsertRecord("Setup", {{"ID", 2}, {"SettingsName", "new"}}));
    // The failing insert undoes itself but leaves the transaction open, so Rollback can still take
    // back the delete and the first insert of ID 2 together.
    EXPECT_FALSE(db.InsertRecord("Setup", {{"ID", 2}, {"SettingsName", "clash"}}));
    EXPECT_EQ(db.ErrorCode(), 19);   // constraint
    ASSERT_TRUE(db.Rollback());

    auto rs = db.SQLSelect("SELECT SettingsName FROM Setup");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("SettingsName").StringValue(), "kept");

    // With nothing pending, both are harmless.
    EXPECT_TRUE(db.Commit());
    EXPECT_TRUE(db.Rollback());
    EXPECT_FALSE(db.Error());
}

TEST_F(DatabaseTest, CommittedChangesReachTheFile)
{
    {
        Database db;
        createSettingsLike(db);
        ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", "committed"}}));
        ASSERT_TRUE(db.Commit());
        // Left uncommitted on purpose: the end of the block must drop this row, so the reopened
        // file holds one record and not two.
        ASSERT_TRUE(db.InsertRecord("Setup", {{"SettingsName", "pending"}}));
    }
    Database db(path("settings.db"));
    ASSERT_TRUE(db.Connect());
    auto rs = db.SQLSelect("SELECT SettingsName FROM Setup");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("SettingsName").StringValue(), "committed");
}

TEST_F(DatabaseTest, FailuresSetCodeAndMessageUntilTheNextSuccess)
{
    Database db;
    createSettingsLike(db);
    // The last two cases pass too few and too many parameters. SQLite by itself reads an unbound ?
    // as NULL, so the wrapper has to compare the counts to make both an error.
    struct Case { const char* sql; std::vector<SqlValue> params; } cases[] = {
        {"SELEKT 1", {}},
        {"SELECT * FROM NoSuchTable", {}},
        {"SELECT * FROM Setup WHERE ID = ?", {}},
        {"SELECT * FROM Setup WHERE ID = ?", {1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(db.SQLSelect(c.sql, c.params)) << c.sql;
        EXPECT_TRUE(db.Error()) << c.sql;
        EXPECT_NE(db.ErrorCode(), 0) << c.sql;
        EXPECT_FALSE(db.ErrorMessage().empty()) << c.sql;
        EXPECT_FALSE(db.SQLExecute(c.sql, c.params)) << c.sql;
        EXPECT_TRUE(db.Error()) << c.sql;
    }
    // One successful select is enough to clear the error left by the last failing case.
    EXPECT_TRUE(db.SQLSelect("SELECT * FROM Setup"));
    EXPECT_FALSE(db.Error());
    EXPECT_EQ(db.ErrorCode(), 0);
    EXPECT_EQ(db.ErrorMessage(), "");

    // It has neither a path nor a connection, so even Commit fails, though on a connected database
    // with nothing pending it succeeds.
    Database unconnected;
    EXPECT_FALSE(unconnected.SQLExecute("SELECT 1"));
    EXPECT_TRUE(unconnected.Error());
    EXPECT_FALSE(unconnected.Commit());
}

}
