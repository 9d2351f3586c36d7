#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "shell/App.h"

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    InstallUnhandledErrorLog();

    // An exception in the open sequence is logged like any other; the run cannot go on without
    // what the sequence sets up, so it ends as a failed start does.
    bool started = false;
    platform::guarded([&] { started = App().Event_Open(); });
    const int code = started ? application.exec() : (App().exitCode() != 0 ? App().exitCode() : 1);

    App().Release();
    return code;
}
