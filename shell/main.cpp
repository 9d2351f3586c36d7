#include "intake/ConversionService.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "shell/SplashScreen.h"

int main(int argc, char** argv)
{
    intake::ConversionService::limitMallocArenas();
    platform::SettleHomeFolder();
    platform::Application application(argc, argv);
    application.setMenuBar(&Menu());
    InstallUnhandledErrorLog();

    // An exception in the open sequence is logged like any other; the run cannot go on without
    // what the sequence sets up, so it ends as a failed start does.
    bool started = false;
    platform::guarded([&] { started = App().Event_Open(); });
    // The splash is the default window: its Open comes after the application's.
    if (started) platform::guarded([] { SplashScreen(); });
    const int code = started ? application.exec() : (App().exitCode() != 0 ? App().exitCode() : 1);

    App().Release();
    return code;
}
