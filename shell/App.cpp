#include "shell/App.h"

#include "BuildSettings.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/LockFile.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Png.h"
#include "platform/TextOutputStream.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/AutoUpdater.h"
#include "shell/ErrorLog.h"
#include "shell/SettingsMoveWait.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>

namespace {

// Exit code of a run that could not start.
constexpr int StartUpFailed = 1;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

const std::string Reinstall =
    std::string("Essential components have been moved or deleted.") + platform::EndOfLine + "Please reinstall your software.";

}

app& App()
{
    static app instance;
    return instance;
}

void InstallUnhandledErrorLog()
{
    platform::Application::setUnhandledExceptionHandler(
        [](const platform::RuntimeException& error) { return App().Event_UnhandledException(&error); });
}

platform::MenuItem& HelpCheckforUpdates()
{
    platform::Application* application = platform::Application::instance();
    if (!application || !application->menuBar()) throw platform::NilObjectException("the application has no menu bar");
    platform::MenuItem* item = application->menuBar()->Find("HelpCheckforUpdates");
    if (!item) throw platform::NilObjectException("the menu bar has no item HelpCheckforUpdates");
    return *item;
}

bool app::Event_Open()
{
    exitCode_ = 0;
    const bool started = FolderCheck() && PrefsModule::LoadSettingsDB() && PrefsModule::LoadStartupDB() && CheckPoint();
    if (!started) {
        exitCode_ = StartUpFailed;
        return false;
    }
    AutoUpdater::StartCheck(0);
    // The item belongs to the application's menu bar; a run without one (a test) has no item to enable.
    platform::Application* application = platform::Application::instance();
    if (application && application->menuBar()) HelpCheckforUpdates().setEnabled(true);
    return true;
}

bool app::Event_UnhandledException(const platform::RuntimeException* error)
{
    ErrorLog::append(QDateTime::currentDateTime(), error, ErrorLog::MachineInfo::current());
    return false;
}

bool app::FolderCheck()
{
    const platform::FolderItem documents = platform::DocumentsFolder();
    if (documents.isNull()) {
        platform::MsgBox("The Documents folder could not be found or created.");
        return false;
    }
    const platform::FolderItem prefs = documents.Child("Pellucarte Prefs");
    if (prefs.Exists()) {
        // A move cut off at an earlier start, where no lock could be had, may have left its copy.
        Items::RemoveUnfinishedCopies(prefs, false);
        return true;
    }

    const platform::FolderItem old = platform::PreferencesFolder().Child("Pellucarte Prefs");
    if (old.isNull() || !old.Directory()) {
        // A folder that cannot be made shows when the databases cannot be created in it.
        prefs.CreateAsFolder();
        return true;
    }
    // The user's databases are in the older folder. A part of them in the new one would be taken
    // for damaged settings at every start, so the new folder appears only whole, and the older one
    // goes only then; a failed move leaves both as they were, to be tried at the next start.
    // One move at a time: a copy of the program started meanwhile waits, then finds the move done.
    platform::LockFile lock(documents.Child("." + prefs.Name() + ".lock").AbsolutePath());
    int code = lock.take();
    if (code == EWOULDBLOCK) code = WaitForOtherSettingsMove(lock, prefs);
    if (code != 0)
        qWarning("The settings move could not be locked (%s); it goes on without the lock.", std::strerror(code));
    if (prefs.Exists()) return true;
    Items::RemoveUnfinishedCopies(prefs, lock.held());
    std::string failure;
    if (Items::CopyFolderWhole(old, prefs, &failure)) {
        Items::DeleteEntireFolder(old, false);
        return true;
    }
    // Copies started meanwhile go on while the message waits for an answer.
    lock.release();
    // Only a copy that went on without the lock can have put its own folder in place first.
    if (prefs.Directory()) return true;
    const std::string E = platform::EndOfLine;
    platform::MsgBox("Your settings could not be moved to " + quoted(prefs.AbsolutePath()) + "." + E + E + failure + E + E +
                     "They are still in " + quoted(old.AbsolutePath()) + "; the move is tried again at the next start.");
    return false;
}

bool app::CheckPoint()
{
    return CheckPoint(platform::ResourcesFolder().Child("checker"), BuildSettings::ResourceKey);
}

bool app::CheckPoint(const platform::FolderItem& file, const std::string& key)
{
    checker = std::make_shared<platform::Database>(file.AbsolutePath());
    if (file.isNull() || !file.Exists()) {
        platform::MsgBox(Reinstall);
        return false;
    }
    checker->setEncryptionKey(key);
    if (!checker->Connect()) {
        PrefsModule::DisplayDatabaseError(*checker, false);
        platform::MsgBox(Reinstall);
        return false;
    }
    auto rs = checker->SQLSelect("SELECT AboutPageBG, Splash, Badge FROM checker");
    // A table without a row is as damaged as a missing table.
    if (!rs || rs->Eof()) {
        platform::MsgBox(Reinstall);
        return false;
    }
    const std::string about = rs->Field("AboutPageBG").StringValue();
    const std::string splash = rs->Field("Splash").StringValue();
    const std::string badge = rs->Field("Badge").StringValue();
    rs->Close();
    AboutPageBG = platform::decodePng(about);
    SplashScreenBG = platform::decodePng(splash);
    AppBadge = platform::decodePng(badge);
    return true;
}

void app::Release()
{
    Items::WatchDirectory = {};
    Items::WatchDirectory1 = {};
    Items::GetSettingsID.clear();
    PrefsModule::Release();
}
