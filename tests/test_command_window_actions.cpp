/*
 * Drives the control window's buttons, timers and menu items and checks which other windows,
 * downloads and notices follow. The fixture gives each test a fresh settings database in a
 * temporary folder and records the URLs that would have been opened. The database, the notice, the
 * menu bar and the URL hook are shared by the whole process, so SetUp installs or resets them and
 * TearDown puts them back. The update tests run against a local HTTP server, which the updater
 * finds through an environment variable.
 */
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/Application.h"
#include "platform/Database.h"
#include "platform/Desktop.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PushButton.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/AboutDialog.h"
#include "shell/AutoUpdater.h"
#include "shell/HelpWIndow.h"
#include "shell/Menu.h"
#include "show/SlideShowWindow.h"
#include "support/LoopbackHttpServer.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

namespace {

// A settings database with its Wizard table (and no row in it), the application's menu bar, and
// the URLs the desktop was asked to open.
class CommandWindowActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        ASSERT_TRUE(db->SQLExecute(PrefsModule::WizardTableStatement));
        ASSERT_TRUE(db->Commit());
        // The database is handed to the application only after its tables are committed, so no
        // window can meet it half built.
        PrefsModule::PelSettingsDB = db;
        platform::Application::instance()->setMenuBar(&Menu());
        // The hook keeps a pointer to this fixture. TearDown must replace it, or a later call
        // would write into a list that no longer exists.
        platform::setShowURLHook([this](const std::string& url) { opened.push_back(url); });
        UpdateNotice::instance().resetForTest();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    void TearDown() override
    {
        // Windows close first and their events run while the hook, the menu bar and the database
        // are still in place. Only then are those taken away.
        closeOthers();
        testsupport::closeCommandWindow();
        testsupport::runEventsFor(1);
        platform::setShowURLHook([](const std::string&) {});
        platform::Application::instance()->setMenuBar(nullptr);
        UpdateNotice::instance().resetForTest();
        // The test's hold on the database ends before the temporary folder is deleted along with
        // the fixture.
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    static void closeOthers()
    {
        // Each window is asked for only if it is open, so this can run after any test, and between
        // the rounds of a loop, whichever windows were opened.
        if (class PrefsWindow* p = PrefsWindowIfOpen()) p->Close();
        if (class WizardWindow* z = WizardWindowIfOpen()) z->Close();
        if (class AboutDialog* a = AboutDialogIfOpen()) a->Close();
        if (class HelpWIndow* h = HelpWIndowIfOpen()) h->Close();
        testsupport::runEventsFor(1);
    }

    static void setWizardFlag(std::optional<std::string> value)
    {
        platform::Database& db = *PrefsModule::PelSettingsDB;
        // The old row goes first, so the table holds one row at most. No value leaves it empty,
        // while an empty string stores a row with empty text. The tests treat these as two cases.
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Wizard"));
        if (value) ASSERT_TRUE(db.InsertRecord("Wizard", {{"WizardOn", *value}}));
        ASSERT_TRUE(db.Commit());
    }

    // A press on the widget and its release well outside it.
    static void pressAndReleaseOutside(QWidget* widget)
    {
        // A normal Qt button drops a click that is released outside it. The tests that use this
        // helper expect the action all the same.
        QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(-60, -60));
    }

    QTemporaryDir dir;
    std::vector<std::string> opened;
};

}

TEST_F(CommandWindowActions, UpdateNoticeOpensTheDownloadPackageOnRelease)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    UpdateNotice::instance().raise();
    ASSERT_TRUE(w.UpdateText->Visible());

    pressAndReleaseOutside(w.UpdateText);

    // Comparing the whole list also proves that the press and the release together opened the page
    // once, not twice.
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/downloads/pellucartemacos.zip"});
    EXPECT_TRUE(w.UpdateText->Visible()) << "the notice stays";
}

TEST_F(CommandWindowActions, CreateButtonOpensTheEditorOnlyWhenTheFlagSaysFalse)
{
    // Only the word "false", in capitals or not, opens the editor. Any other text, an empty one
    // and a missing row all lead to the wizard.
    const struct {
        const char* what;
        std::optional<std::string> flag;
        bool editor;
    } cases[] = {
        {"False", "False", true},
        {"false in capitals", "FALSE", true},
        {"True", "True", false},
        {"empty", "", false},
        {"any other text", "no", false},
        {"no row at all", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setWizardFlag(c.flag);
        class CommandWindow& w = testsupport::freshCommandWindow();
        // The flag is set to true beforehand so that the check after the press proves that the
        // button cleared it.
        Items::UpdatePrefs = true;

        pressAndReleaseOutside(w.PushButton2);

        EXPECT_FALSE(Items::UpdatePrefs) << "always a new set";
        EXPECT_EQ(PrefsWindowIfOpen() != nullptr, c.editor);
        EXPECT_EQ(WizardWindowIfOpen() != nullptr, !c.editor);
        // Both windows must be gone before the next round, or one left over would be taken for the
        // result of the next press.
        closeOthers();
    }
}

TEST_F(CommandWindowActions, EditorAndWizardHandOverThroughTheTimers)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.OpenWizard->setMode(1);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr) << "not before its 100 ms";
    ASSERT_TRUE(testsupport::waitUntil([] { return WizardWindowIfOpen() != nullptr; }, 30000));
    WizardWindowIfOpen()->Close();

    w.OpenPrefs->setMode(1);
    ASSERT_TRUE(testsupport::waitUntil([] { return PrefsWindowIfOpen() != nullptr; }, 30000));
    // The wizard's timer has an interval of 100 ms and the wizard was closed above. If the timer
    // repeated, it would open the wizard again within these 250 ms.
    testsupport::runEventsFor(250);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr) << "each timer fires once";
}

TEST_F(CommandWindowActions, HelpMenuItemsShowTheirOneWindow)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    // Each item is chosen twice, and the count below must still find one window of each kind. The
    // second choice has to reuse the window that is already open.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_TRUE(w.ChooseMenuItem("AppleAboutthisapplication"));
        EXPECT_TRUE(w.ChooseMenuItem("AppHelpDoc"));
    }
    EXPECT_NE(AboutDialogIfOpen(), nullptr);
    EXPECT_NE(HelpWIndowIfOpen(), nullptr);
    int about = 0, help = 0;
    for (platform::Window* open : platform::Window::OpenWindows()) {
        about += dynamic_cast<class AboutDialog*>(open) != nullptr;
        help += dynamic_cast<class HelpWIndow*>(open) != nullptr;
    }
    EXPECT_EQ(about, 1);
    EXPECT_EQ(help, 1);
}

TEST_F(CommandWindowActions, CheckForUpdatesShowsTheNoticeWhenANewerVersionIsOut)
{
    LoopbackHttpServer server;
    // The check asks for two files: this one must return the expected word, and the feed below
    // then names the newest version. 999.0 is chosen to be above the version of the running build.
    server.route("/xml/who.txt", 200, BuildSettings::ReachabilityWord);
    server.route("/xml/pellucarte.xml", 200,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pellucarte><version>999.0</version></pellucarte>\n");
    const QByteArray saved = qgetenv("PELLUCARTE_UPDATE_BASE");
    // The address must be in place before the menu item starts the check.
    qputenv("PELLUCARTE_UPDATE_BASE", QByteArray::fromStdString(server.base()));
    class CommandWindow& w = testsupport::freshCommandWindow();
    ASSERT_FALSE(w.UpdateText->Visible());

    EXPECT_TRUE(w.ChooseMenuItem("HelpCheckforUpdates"));

    EXPECT_TRUE(testsupport::waitUntil([&] { return w.UpdateText->Visible(); }, 30000));
    // The notice can appear while the check is still finishing. Waiting for the count to reach 0
    // keeps the server alive and the address set until the check is done with them.
    EXPECT_TRUE(testsupport::waitUntil([] { return AutoUpdater::Running() == 0; }, 30000));
    EXPECT_TRUE(platform::MessageBoxScript::shown().empty()) << "the check tells nothing else";
    qputenv("PELLUCARTE_UPDATE_BASE", saved);
}

TEST_F(CommandWindowActions, ANewerVersionFoundWhileTheWindowIsHiddenOrNotYetOpenShowsTheNoticeThere)
{
    // Found before the window exists: the window shows the notice when it opens, and the check
    // itself opens no window.
    testsupport::closeCommandWindow();
    // No window is there to take the notice, so UpdateNotice has to remember it until one opens.
    UpdateNotice::instance().raise();
    EXPECT_EQ(CommandWindowIfOpen(), nullptr);
    class CommandWindow& opened = testsupport::freshCommandWindow();
    EXPECT_TRUE(opened.UpdateText->Visible());

    // Found while the operator has hidden the window: the notice is there when it comes back.
    UpdateNotice::instance().resetForTest();
    class CommandWindow& w = testsupport::freshCommandWindow();
    ASSERT_FALSE(w.UpdateText->Visible());
    // The button starts disabled, and Qt ignores clicks on a disabled widget, so the test enables
    // it first.
    w.HideCommandWindowBtn->setEnabled(true);
    QTest::mouseClick(w.HideCommandWindowBtn, Qt::LeftButton);
    ASSERT_FALSE(w.Visible());
    UpdateNotice::instance().raise();
    EXPECT_FALSE(w.Visible()) << "the notice does not bring the window back";
    w.Show();
    EXPECT_TRUE(w.UpdateText->Visible());
}

TEST_F(CommandWindowActions, CheckForUpdatesFromAShowWindowStartsOneCheckAndChangesNothingElse)
{
    LoopbackHttpServer server;
    server.route("/xml/who.txt", 200, BuildSettings::ReachabilityWord);
    server.route("/xml/pellucarte.xml", 200,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pellucarte><version>999.0</version></pellucarte>\n");
    const QByteArray saved = qgetenv("PELLUCARTE_UPDATE_BASE");
    qputenv("PELLUCARTE_UPDATE_BASE", QByteArray::fromStdString(server.base()));
    class CommandWindow& w = testsupport::freshCommandWindow();
    platform::MessageBoxScript::clear();   // the show window's watch has no folder to watch here
    // A function of the same name returns the window and hides the class, so the type needs the
    // word class in front of it.
    class SlideShowWindow& show = SlideShowWindow();
    platform::MessageBoxScript::clear();

    EXPECT_TRUE(show.ChooseMenuItem("HelpCheckforUpdates"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return w.UpdateText->Visible(); }, 30000));
    EXPECT_TRUE(testsupport::waitUntil([] { return AutoUpdater::Running() == 0; }, 30000));
    // The count is read after the check has finished. A second check would have asked for both
    // files again and made it 4.
    EXPECT_EQ(server.requestCount(), 2) << "one check: the reachability file and the feed";
    EXPECT_TRUE(Menu().Find("HelpCheckforUpdates")->Enabled());
    EXPECT_TRUE(platform::MessageBoxScript::shown().empty());
    EXPECT_TRUE(show.Visible());
    // closeOthers() does not cover the show window, so the test closes it itself.
    show.Close();
    qputenv("PELLUCARTE_UPDATE_BASE", saved);
}
