/*
 * Gives each editor test a settings database in its own temporary folder and resets the shared
 * scripts and editing state, then closes the windows before letting go of the database.
 */
#include "support/EditorFixture.h"

#include "editor/KeyboardWindow.h"
#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

namespace testsupport {

void EditorStoreTest::SetUp()
{
    platform::MessageBoxScript::enable(true);
    platform::MessageBoxScript::clear();
    platform::OpenDialogScript::enable(true);
    platform::OpenDialogScript::clear();
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(dir.isValid());
    PrefsModule::PelSettingsDB =
        std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
    ASSERT_TRUE(PrefsModule::CreateSettingsDatabaseFile());
    Items::UpdatePrefs = false;
    Items::GetSettingsID.clear();
}

void EditorStoreTest::TearDown()
{
    if (auto* w = WizardWindowIfOpen()) w->Close();
    if (auto* w = PrefsWindowIfOpen()) w->Close();
    if (auto* w = KeyboardWindowIfOpen()) w->Close();
    if (auto* w = CommandWindowIfOpen()) w->Close();
    // Events left over from closing run while the database is still set; it is released before dir
    // removes the folder.
    runEventsFor(1);
    PrefsModule::PelSettingsDB.reset();
    platform::MessageBoxScript::clear();
}

}
