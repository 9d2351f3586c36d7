/*
 * Opens the two SQLite databases of the settings folder, or creates them, and keeps them in
 * globals until Release. A Member describes one database, so load, create and createMissingTables
 * serve both with the same code. Loading fills the global first, then connects to the file when it
 * exists or creates it otherwise, and both ways end in createMissingTables. A failure to open a
 * database or make its tables is shown where it occurs and travels up as false.
 */
#include "settings/PrefsModule.h"

#include "platform/MessageBox.h"
#include "platform/TextOutputStream.h"

#include <string>
#include <vector>

namespace PrefsModule {

std::shared_ptr<platform::Database> PelSettingsDB;
std::shared_ptr<platform::Database> StartUpDB;
platform::FolderItem FolderShow1;
platform::FolderItem FolderShow2;
platform::Picture PellucarteHoldingPage;

// A table that already exists is left as it is, so a column added here reaches only tables made
// afterwards.
const char* const SettingsTableStatement =
    "create table Setup (SettingsName varchar, Shrink integer, Columns integer, Rows integer,FileName boolean, "
    "Suffix boolean, Thumbnail boolean, ThumbnailFolder boolean, ThumbnailDovecrane boolean,Background blob, "
    "BGName varchar, Header integer, DropShadow boolean, ID integer NOT NULL PRIMARY KEY,MaxLandscape boolean, "
    "Font varchar, Fontsize integer, LandscapeFill boolean, HoldingImage varchar, HoldingName varchar,TextAlign "
    "varchar, CyanVal varchar, MagentaVal varchar, YellowVal varchar, BoldVal varchar, UnderlineVal "
    "varchar,ItalicVal varchar, TextBackingVal varchar, FeaturePhoto varchar, FontSelectionVal varchar, WizardOn "
    "varchar)";
const char* const WizardTableStatement = "create table Wizard (WizardOn varchar)";
const char* const StartupTableStatement =
    "create table Setup (ID integer NOT NULL PRIMARY KEY, SettingsOne varchar, SettingsOneFolder "
    "varchar,SettingsOneTimer varchar, SettingsOneMonitor varchar, SettingsOnePortraitOn varchar, SettingsTwo "
    "varchar, SettingsTwoFolder varchar, SettingsTwoTimer varchar,SettingsTwoMonitor varchar, "
    "SettingsTwoPortraitOn varchar)";

namespace {

const std::string EOL = platform::EndOfLine;
const std::string OpenFailed = "There is a problem with your settings file.";
// Built from EOL, which must stay above it: constants of one file are initialised in the order
// they are written.
const std::string CreateFailed = "Database Error" + EOL + EOL + "There was an error when creating the Settings database.";

// The name is what tableExists looks up, so it must match the one in the statement. Otherwise the
// table would seem missing at every load and be created again.
struct Table {
    const char* name;
    const char* statement;
};

// One of the two databases: its file, its global and its tables.
struct Member {
    const char* fileName;
    // A reference to the global itself, so load can put a new object into it and
    // createMissingTables can tell by its address which database it has.
    std::shared_ptr<platform::Database>& global;
    std::vector<Table> tables;
};

Member settingsMember()
{
    return {"Pellucarte Settings.db", PelSettingsDB, {{"Setup", SettingsTableStatement}, {"Wizard", WizardTableStatement}}};
}

Member startupMember()
{
    return {"Startup.db", StartUpDB, {{"Setup", StartupTableStatement}}};
}

// The wizard opens by default in a new settings database.
void addWizardRow(platform::Database& db)
{
    // The table is already committed, so the rollback takes back only the row. A failure is shown
    // but does not stop the load.
    if (!db.InsertRecord("Wizard", {{"WizardOn", "True"}}) || !db.Commit()) {
        DisplayDatabaseError(db, true);
        platform::MsgBox("something went wrong. No items added");
    }
}

bool tableExists(platform::Database& db, const char* name, bool& exists)
{
    // SQLite ignores case in table names, so a table stored as "setup" must count as "Setup";
    // creating it again would fail.
    auto rs = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {name});
    if (!rs) return false;
    exists = !rs->Eof();
    return true;
}

// Makes the member's missing tables, each committed on its own. Reports the first failure.
bool createMissingTables(const Member& member, platform::Database& db)
{
    // A failure at a later table keeps the earlier ones, and the next load makes only what is
    // still missing.
    for (const Table& table : member.tables) {
        bool exists = false;
        if (!tableExists(db, table.name, exists)) {
            DisplayDatabaseError(db, true);
            return false;
        }
        if (exists) continue;
        if (!db.SQLExecute(table.statement) || !db.Commit()) {
            DisplayDatabaseError(db, true);
            return false;
        }
        if (&member.global == &PelSettingsDB && std::string(table.name) == "Wizard") addWizardRow(db);
    }
    return true;
}

// The global must already hold an object that names the file; load and the two public create
// functions see to that.
bool create(const Member& member)
{
    platform::Database& db = *member.global;
    if (!db.CreateDatabaseFile()) {
        platform::MsgBox(CreateFailed);
        return false;
    }
    if (!createMissingTables(member, db)) {
        platform::MsgBox(CreateFailed);
        return false;
    }
    return true;
}

bool load(const Member& member)
{
    const platform::FolderItem folder = SettingsFolder();
    // Set before anything can fail, so after a false result the global is not null but may be
    // unconnected.
    member.global = std::make_shared<platform::Database>();
    platform::Database& db = *member.global;
    const platform::FolderItem file = folder.Child(member.fileName);
    db.setDatabaseFile(file.AbsolutePath());
    if (!file.isNull() && file.Exists()) {
        if (!db.Connect()) {
            DisplayDatabaseError(db, false);
            platform::MsgBox(OpenFailed);
            return false;
        }
        if (!createMissingTables(member, db)) {
            platform::MsgBox(OpenFailed);
            return false;
        }
        return true;
    }
    return create(member);
}

}

platform::FolderItem SettingsFolder()
{
    const platform::FolderItem documents = platform::DocumentsFolder();
    return documents.isNull() ? platform::FolderItem() : documents.Child("Pellucarte Prefs");
}

bool LoadSettingsDB()
{
    return load(settingsMember());
}

bool LoadStartupDB()
{
    return load(startupMember());
}

bool CreateSettingsDatabaseFile()
{
    // An object already in the global keeps its path. The file name used here must stay the same
    // as in settingsMember.
    if (!PelSettingsDB) PelSettingsDB = std::make_shared<platform::Database>(SettingsFolder().Child("Pellucarte Settings.db").AbsolutePath());
    return create(settingsMember());
}

bool CreateStartupDatabaseFile()
{
    if (!StartUpDB) StartUpDB = std::make_shared<platform::Database>(SettingsFolder().Child("Startup.db").AbsolutePath());
    return create(startupMember());
}

void DisplayDatabaseError(platform::Database& db, bool rollback)
{
    // The code and message are read before the rollback, which is a database operation of its own
    // and could replace them.
    platform::MsgBox("Database Error: " + std::to_string(db.ErrorCode()) + EOL + EOL + db.ErrorMessage());
    if (rollback) db.Rollback();
}

void Release()
{
    // This only drops the module's share; a database lives on while someone else still holds its
    // pointer.
    PelSettingsDB.reset();
    StartUpDB.reset();
    FolderShow1 = {};
    FolderShow2 = {};
    PellucarteHoldingPage = {};
}

}
