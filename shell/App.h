#pragma once
#include <memory>
#include <string>

#include "platform/Database.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"

namespace platform {
class MenuItem;
class RuntimeException;
}

// The application object: the start-up sequence, the unhandled-error log and the pictures of the
// resource database. One per run, reached through App().
class app {
public:
    // Set only by CheckPoint, kept for the rest of the run.
    std::shared_ptr<platform::Database> checker;   // the resource database, left connected
    platform::Picture AboutPageBG;
    platform::Picture SplashScreenBG;
    platform::Picture AppBadge;

    // The open sequence: settings folder, settings database, start-up database, resource database,
    // update check, the "Check for Updates..." item. Stops at the first step that fails (its message
    // has been shown); false then means the run must end, with exitCode().
    bool Event_Open();
    int exitCode() const { return exitCode_; }

    // Appends the error (or, with none, an empty line) to the day's error log; never handled: false.
    bool Event_UnhandledException(const platform::RuntimeException* error);

    // Makes sure Documents/"Pellucarte Prefs" exists; when it had to be made, carries an older one
    // over from the preferences folder and deletes that one only when all of it was copied. Another
    // copy of the program moving the settings meanwhile is waited for, with a window saying so.
    // What cut-off moves left beside the folder is removed once nobody writes it.
    // False when there is no Documents folder or the move failed (the message has been shown).
    bool FolderCheck();

    // Reads the About, splash and badge pictures from the encrypted resource database "checker" of
    // the resource folder. False when it is missing or unreadable (the message has been shown).
    bool CheckPoint();
    bool CheckPoint(const platform::FolderItem& file, const std::string& key);

    // The end of the run: lets go of the module objects in the shutdown's order.
    void Release();

private:
    int exitCode_ = 0;
};

app& App();

// Hands every exception that nothing caught, from any handler, timer or thread, to
// App().Event_UnhandledException.
void InstallUnhandledErrorLog();

// The "Check for Updates..." item of the application's menu bar, found by name at any depth.
// Throws NilObjectException when there is no menu bar or no such item.
platform::MenuItem& HelpCheckforUpdates();
