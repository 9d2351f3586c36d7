/*
 * Wires the settings button, the update notice, two timers and three menu items to the windows or
 * actions they open. bindSettingsButtonAndMenus() installs the callbacks, which forward to the
 * small methods below. The choice between settings editor and wizard is made at each press, from a
 * flag in the settings database.
 */
#include "operator/CommandWindow.h"

#include "editor/PrefsWindow.h"
#include "platform/Convert.h"
#include "platform/Desktop.h"
#include "platform/Label.h"
#include "platform/PushButton.h"
#include "platform/RecordSet.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/AboutDialog.h"
#include "shell/AutoUpdater.h"
#include "shell/HelpWIndow.h"
#include "wizard/WizardWindow.h"

// The control and timer pointers start out null and are dereferenced here, so they must be set
// first. The callbacks capture this and must not run after the window is gone.
void CommandWindow::bindSettingsButtonAndMenus()
{
    // The button and the notice act on the release after a press on them, wherever it happens.
    PushButton2->onMouseDown = [](int, int) { return true; };
    PushButton2->onMouseUp = [this](int, int) { PushButton2_MouseUp(); };
    UpdateText->onMouseDown = [](int, int) { return true; };
    UpdateText->onMouseUp = [this](int, int) { UpdateText_MouseUp(); };
    OpenPrefs->Action = [this] { OpenPrefs_Action(); };
    OpenWizard->Action = [this] { OpenWizard_Action(); };
    AddMenuHandlers();
}

void CommandWindow::AddMenuHandlers()
{
    AddMenuHandler("HelpCheckforUpdates", [this] { return _HelpCheckforUpdates_Action(); });
    AddMenuHandler("AppleAboutthisapplication", [this] { return _AppleAboutthisapplication_Action(); });
    AddMenuHandler("AppHelpDoc", [this] { return _AppHelpDoc_Action(); });
}

void CommandWindow::PushButton2_MouseUp()
{
    // Cleared before either window opens, whichever one the flag selects.
    Items::UpdatePrefs = false;
    // The wizard opens unless the flag says "False"; a flag that cannot be read counts as any other value.
    std::string flag;
    // The tests run in order: database, then result, then a first row. Failing any of them leaves
    // the flag empty, which is not "False", so the wizard opens.
    if (PrefsModule::PelSettingsDB)
        if (auto records = PrefsModule::PelSettingsDB->SQLSelect("SELECT WizardOn FROM Wizard"); records && !records->Eof())
            flag = records->Field("WizardOn").StringValue();
    if (platform::sameText(flag, "False")) PrefsWindow().Show();
    else WizardWindow().Show();
}

void CommandWindow::OpenPrefs_Action() { PrefsWindow().Show(); }
void CommandWindow::OpenWizard_Action() { WizardWindow().Show(); }

void CommandWindow::UpdateText_MouseUp() { platform::ShowURL(UpdatePackageURL()); }

bool CommandWindow::_HelpCheckforUpdates_Action()
{
    AutoUpdater::StartCheck(1);
    return true;
}

bool CommandWindow::_AppleAboutthisapplication_Action()
{
    AboutDialog().Show();
    return true;
}

bool CommandWindow::_AppHelpDoc_Action()
{
    HelpWIndow().Show();
    return true;
}
