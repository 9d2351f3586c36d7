#pragma once
#include <memory>

#include "platform/Database.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"

// The settings store: the settings database (settings sets and the wizard flag) and the start-up
// database (the operator's last choices), both in the settings folder, plus the shows' source
// folders and the shared holding page. Main thread only.
namespace PrefsModule {

extern std::shared_ptr<platform::Database> PelSettingsDB;   // connected once the start-up has run
extern std::shared_ptr<platform::Database> StartUpDB;
extern platform::FolderItem FolderShow1;                    // show 1's source folder (no item until set)
extern platform::FolderItem FolderShow2;
extern platform::Picture PellucarteHoldingPage;             // built by each show window as it opens

// The table statements, exactly as the databases are made with them.
extern const char* const SettingsTableStatement;   // settings database, table Setup
extern const char* const WizardTableStatement;     // settings database, table Wizard
extern const char* const StartupTableStatement;    // start-up database, table Setup

// "Pellucarte Prefs" in the Documents folder; no item when there is no Documents folder.
platform::FolderItem SettingsFolder();

// Open the database when its file exists (making any of its tables that is missing), else create it
// with its tables; the settings database gets its wizard row "True" whenever its Wizard table is made.
// A failure is shown to the user; false means the program cannot go on.
bool LoadSettingsDB();
bool LoadStartupDB();
// Create the file that the global already names, and its tables.
bool CreateSettingsDatabaseFile();
bool CreateStartupDatabaseFile();

// Shows "Database Error: " + code + two line ends + message for the database's last operation
// (whether or not it failed), then rolls it back when asked.
void DisplayDatabaseError(platform::Database& db, bool rollback);

// Lets go of the databases, folders and holding page (end of the run, in the shutdown's order).
void Release();

}
