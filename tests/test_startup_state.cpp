/*
 * Checks the round trip of the operator's setup through the startup table: what closing the
 * operator window saves and what opening it restores. Tests put state into a saved row, or into
 * the panels' controls and folder globals, then open or close the window and compare rows,
 * controls and show globals. Opening the window reads the row and may start shows at once, so a
 * row must exist beforehand to be restored. Message box answers are scripted and must be queued
 * before the close or quit that asks.
 */
#include <QApplication>
#include <QFileInfo>
#include <QWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "StartupStateFixture.h"
#include "support/Keyboard.h"
#include "editor/PrefsWindow.h"
#include "intake/FSEvents.h"
#include "operator/SettingsDeleteWindow.h"
#include "platform/ListBox.h"
#include "wizard/WizardWindow.h"
#include "platform/Application.h"
#include "platform/BevelButton.h"
#include "platform/CheckBox.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "shell/SplashScreen.h"
#include "support/JpegFixtures.h"

using platform::BoxAnswer;
using platform::MessageBoxScript;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// How an empty database column appears in the rows that startupRows() returns, so expected rows
// can tell a null from an empty string.
const std::string kNull = "<null>";

// Runs an action on every event of one type that the application delivers, while it lives.
class OnEvent : public QObject {
public:
    OnEvent(QEvent::Type type, std::function<void(QObject*)> action) : type_(type), action_(std::move(action))
    {
        // A filter on the application object sees an event before its target does, so the action
        // runs while the target has not yet handled the event.
        qApp->installEventFilter(this);
    }
    // The filter comes off here, before action_ is destroyed, so no event can reach an action that
    // is gone. The actions also hold references to a test's locals, so the object must not outlive
    // them.
    ~OnEvent() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == type_) action_(target);
        // False passes the event on, so the target still handles it after the action has run.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(QObject*)> action_;
};

// Selects a row by its text, as the operator would. Picking the "Add/Remove..." row of a settings
// list opens the manager window as a side effect.
void pick(platform::PopupMenu* pop, const std::string& text)
{
    const int row = pop->FindRow(text);
    // A missing text gives a negative row. The assertion then returns from this helper only: the
    // calling test is marked failed but runs on with the old selection.
    ASSERT_GE(row, 0) << text;
    pop->setListIndex(row);
}

}

// Fills both panels the same way in each case, so that only the folders and the answer differ. The
// result shows that a show is saved when it has a folder, whatever its other controls hold:
// without folder 1, Alpha, 5 and Monitor 2 are all dropped and show 1's five columns are null.
TEST_F(StartupStateTest, QuitPromptSavesOnYesAndKeepsTheLastRowOnNo)
{
    const struct {
        const char* what;
        bool folder1, folder2;
        BoxAnswer answer;
        // When true, the table must equal what was read before the close, and rows is ignored.
        bool oldRowKept;
        Rows rows;   // used when the old row is not kept
    } cases[] = {
        {"No keeps the last saved row", true, true, BoxAnswer::No, true, {}},
        {"Yes saves both shows", true, true, BoxAnswer::Yes, false,
         {{"Alpha", path("one"), "5", "Monitor 2", "True", "Beta", path("two"), "2.5", "Monitor 1", "False"}}},
        {"Yes with only show 2's folder leaves show 1's columns empty", false, true, BoxAnswer::Yes, false,
         {{kNull, kNull, kNull, kNull, kNull, "Beta", path("two"), "2.5", "Monitor 1", "False"}}},
        {"Yes without any folder empties the table", false, false, BoxAnswer::Yes, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetGlobals();
        clearStartupTable();
        // The word class is needed because a function of the same name hides the type; the same
        // holds for the other window classes here.
        class CommandWindow& w = testsupport::freshCommandWindow();
        // Written after the window has opened, so this row is only the old content to be kept or
        // replaced. Written earlier, it would be restored into the panels.
        writeStartupRow({"Old", "one", "4", "Monitor 1", "False"}, {});
        const Rows oldRows = startupRows();

        // The save takes the folder from these globals, so setting them stands in for choosing a
        // folder in the window.
        if (c.folder1) PrefsModule::FolderShow1 = folder("one");
        if (c.folder2) PrefsModule::FolderShow2 = folder("two");
        pick(w.SettingsPop, "Alpha");
        w.SlideSpeedText->setText("5");
        pick(w.MonitorPop, "Monitor 2");
        w.Portrait1->setValue(true);
        pick(w.SettingsPop2, "Beta");
        w.SlideSpeedText1->setText("2.5");
        pick(w.MonitorPop1, "Monitor 1");

        // The close asks its question before it returns, so the answer has to be waiting by then.
        MessageBoxScript::queue(c.answer);
        w.close();   // the close box

        ASSERT_EQ(MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(MessageBoxScript::shown()[0].text, "Save current settings before quit?");
        EXPECT_EQ(MessageBoxScript::shown()[0].buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(MessageBoxScript::shown()[0].icon, platform::BoxIcon::Question);
        EXPECT_EQ(CommandWindowIfOpen(), nullptr) << "the close goes on whatever the answer";
        // The close has finished by now, so the table holds its final state. With no folder at
        // all, Yes leaves no row, and the old one is gone too.
        EXPECT_EQ(startupRows(), c.oldRowKept ? oldRows : c.rows);
    }
}

// A live night: both shows run while sets are edited (one renamed) and added. The operator's lists
// keep the running shows' sets, so quitting with Yes saves them and the next start restores both.
TEST_F(StartupStateTest, SetsEditedAndAddedWhileBothShowsRunComeBackAtTheNextStart)
{
    // The row comes before the window here, so that opening the window restores and starts both
    // shows.
    writeStartupRow({"Alpha", "one", "3", "Monitor 2", "False"}, {"Beta", "two", "3", "Monitor 1", "False"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ASSERT_TRUE(Items::SlideShowRunning && Items::SlideShow1Running);
    w.Show();   // brought back, as by a click on a show window

    // Sends a real press and release instead of calling the button's action, then lets the event
    // loop run so that work queued by the click is done before the next check.
    auto press = [](QWidget* button) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 4));
        testsupport::runEventsFor(1);
    };

    // Show 2's set renamed in the editor, reached through the list's manager row.
    pick(w.SettingsPop2, "Add/Remove...");
    class SettingsDeleteWindow* manager = SettingsDeleteWindowIfOpen();
    ASSERT_NE(manager, nullptr);
    // The editor opens for the selected row, so Beta's row is looked up by name instead of relying
    // on the order of the list.
    for (int row = 0; row < manager->SettingsListBox->RowCount(); ++row)
        if (manager->SettingsListBox->Cell(row, 0) == "Beta") manager->SettingsListBox->setListIndex(row);
    press(manager->EditSettingsBtn);
    ASSERT_NE(PrefsWindowIfOpen(), nullptr);
    PrefsWindowIfOpen()->SettingsNameText->setText("Beta late");
    press(PrefsWindowIfOpen()->PushButton1);
    ASSERT_EQ(PrefsWindowIfOpen(), nullptr) << "saved";

    // A new set built in the wizard.
    press(w.PushButton2);
    class WizardWindow* wizard = WizardWindowIfOpen();
    ASSERT_NE(wizard, nullptr);
    // Pushes the wizard's buttons in page order, leaving the pages' default values, until the page
    // with the name field is reached.
    for (platform::PushButton* next : {wizard->PushButton3, wizard->PushButton4, wizard->PushButton5, wizard->PushButton6})
        next->Push();
    wizard->SettingsNameText->setText("Encore");
    press(wizard->PushButton16);
    ASSERT_EQ(WizardWindowIfOpen(), nullptr) << "saved";

    // Saving a set changes the lists under two running shows. The new set must appear while each
    // panel keeps its own choice, and show 2's choice must follow the rename.
    EXPECT_GE(w.SettingsPop->FindRow("Encore"), 0);
    EXPECT_EQ(w.SettingsPop->Text(), "Alpha");
    EXPECT_EQ(w.SettingsPop2->Text(), "Beta late");
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled() && w.StartSlideshowBtn1->isEnabled());

    MessageBoxScript::queue(BoxAnswer::Yes);
    w.close();
    EXPECT_EQ(startupRows(), (Rows{{"Alpha", path("one"), "3", "Monitor 2", "False", "Beta late", path("two"), "3",
                                    "Monitor 1", "False"}}));

    // Closing the operator window leaves the show windows open. They are closed here so that the
    // running flags checked further down can only come from the restore.
    for (int show : {1, 2})
        if (class SlideShowWindow* open = SlideShowWindowIfOpen(show)) open->Close();
    testsupport::runEventsFor(1);
    ASSERT_FALSE(Items::SlideShowRunning || Items::SlideShow1Running);
    // Opens the window on the row saved above. Show 2 can start only if the new name was saved,
    // since "Beta" no longer names a set.
    class CommandWindow& next = testsupport::freshCommandWindow();
    EXPECT_TRUE(Items::SlideShowRunning);
    EXPECT_TRUE(Items::SlideShow1Running);
    EXPECT_EQ(next.SettingsPop->Text(), "Alpha");
    EXPECT_EQ(next.SettingsPop2->Text(), "Beta late");
}

// The manager's row picked in a running show's list, and the manager left without a refill: the
// list shows the show's set again, and quitting with Yes saves that set, never "Add/Remove...".
TEST_F(StartupStateTest, TheManagersRowLeavesNoTraceInTheListsOrTheSavedState)
{
    auto press = [](QWidget* button) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 4));
    };
    const struct {
        const char* what;
        // One way of leaving the manager. An assertion that fails inside returns from this
        // function only, and the checks after the call still run.
        std::function<void(class SettingsDeleteWindow&)> leave;
    } cases[] = {
        {"\"+\" and Cancel in the editor",
         [&](class SettingsDeleteWindow& m) {
             m.AddSettingsBtn->Push();
             ASSERT_NE(PrefsWindowIfOpen(), nullptr);
             PrefsWindowIfOpen()->PushButton2->Push();
         }},
        {"\"Edit...\" and Cancel in the editor",
         [&](class SettingsDeleteWindow& m) {
             m.SettingsListBox->setListIndex(0);
             press(m.EditSettingsBtn);
             ASSERT_NE(PrefsWindowIfOpen(), nullptr);
             PrefsWindowIfOpen()->PushButton2->Push();
         }},
        {"the manager window closed directly", [](class SettingsDeleteWindow& m) { m.close(); }},
        {"Ok", [](class SettingsDeleteWindow& m) { m.deletecancelbtn->Push(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round ends with both shows running, so they are closed before the globals
        // are reset and a new row is written.
        testsupport::closeShowsAndOperator();
        resetGlobals();
        writeStartupRow({"Alpha", "one", "3", "Monitor 2", "False"}, {"Beta", "two", "3", "Monitor 1", "False"});
        class CommandWindow& w = CommandWindow();
        ASSERT_TRUE(Items::SlideShowRunning && Items::SlideShow1Running);
        w.Show();

        // Both lists are tried in one session, so show 2's turn also runs after show 1's list has
        // already been through the manager.
        for (int show : {1, 2}) {
            SCOPED_TRACE(show);
            pick(w.panel(show).SettingsPop, "Add/Remove...");
            ASSERT_NE(SettingsDeleteWindowIfOpen(), nullptr);
            c.leave(*SettingsDeleteWindowIfOpen());
            // Gives the event loop a turn, so that closing the windows and putting the list back
            // may finish before they are checked.
            testsupport::runEventsFor(1);
            EXPECT_EQ(SettingsDeleteWindowIfOpen(), nullptr);
            EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
            // The list must have left "Add/Remove..." by itself; the test makes no new choice
            // after leaving the manager.
            EXPECT_EQ(w.panel(show).SettingsPop->Text(), show == 1 ? "Alpha" : "Beta");
        }

        MessageBoxScript::queue(BoxAnswer::Yes);
        w.close();
        EXPECT_EQ(startupRows(), (Rows{{"Alpha", path("one"), "3", "Monitor 2", "False", "Beta", path("two"), "3",
                                        "Monitor 1", "False"}}));

        testsupport::closeShowsAndOperator();
        class CommandWindow& next = CommandWindow();
        // The list of texts covers the quit and the restart together, so a start that failed would
        // add a second entry after the question.
        EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"Save current settings before quit?"})
            << "no failed start";
        EXPECT_TRUE(Items::SlideShowRunning && Items::SlideShow1Running);
        EXPECT_EQ(next.SettingsPop->Text(), "Alpha");
        EXPECT_EQ(next.SettingsPop2->Text(), "Beta");
    }
}

// What a quit saves as show 1's set is the set the panel chose, found by its ID in the settings
// database, whatever its list shows at that moment.
TEST_F(StartupStateTest, TheSavedSetIsThePanelsChosenSetByItsId)
{
    const struct {
        const char* what;
        const char* statement;    // run on the settings database before the quit, or none
        bool managerOpen;         // the quit comes while the manager is still open
        const char* pickedRow;    // the row picked in show 1's list before the quit, or none
        const char* saved;        // SettingsOne afterwards
        bool startsAgain;
    } cases[] = {
        {"the manager still open at the quit", nullptr, true, nullptr, "Alpha", true},
        {"the set renamed since the lists were filled", "UPDATE Setup SET SettingsName = 'Alpha late' WHERE SettingsName = 'Alpha'",
         false, nullptr, "Alpha late", true},
        {"the set deleted since the lists were filled", "DELETE FROM Setup WHERE SettingsName = 'Alpha'", false, nullptr,
         kNull.c_str(), false},
        {"no set chosen", nullptr, false, "Select Slideshow Settings...", kNull.c_str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::closeShowsAndOperator();
        resetGlobals();
        // Earlier rounds rename or delete Alpha in the settings database, so the sets are stored
        // anew before each round.
        storeSets();
        writeStartupRow({"Alpha", "one", "3", "Monitor 2", "False"}, {});
        class CommandWindow& w = CommandWindow();
        ASSERT_TRUE(Items::SlideShowRunning);

        // The window is already open and its list filled, so the list still reads Alpha while the
        // database says otherwise. A save that took the list's text would write the old name.
        if (c.statement) {
            ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute(c.statement));
            ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
        }
        if (c.pickedRow) pick(w.SettingsPop, c.pickedRow);
        if (c.managerOpen) {
            w.Show();
            // Leaves the list on the manager's own row during the quit. The set expected in the
            // saved row is still Alpha, not "Add/Remove...".
            pick(w.SettingsPop, "Add/Remove...");
            ASSERT_NE(SettingsDeleteWindowIfOpen(), nullptr);
        }
        MessageBoxScript::queue(BoxAnswer::Yes);
        platform::Application::instance()->Quit();
        // A row is written even when no set can be saved, because the restored folder is still
        // there; only the set's column is then null.
        ASSERT_EQ(startupRows().size(), 1u);
        EXPECT_EQ(startupRows()[0][0], c.saved);

        testsupport::closeShowsAndOperator();
        // Drops the quit question, so that the check after the restart sees only messages from the
        // restart.
        MessageBoxScript::clear();
        CommandWindow();
        // A null set starts nothing and says nothing. A saved name that is missing from the
        // database is different: it leads to a failed start with a message, as the restore test
        // shows.
        EXPECT_EQ(Items::SlideShowRunning, c.startsAgain);
        EXPECT_TRUE(MessageBoxScript::shownTexts().empty()) << "no failed start";
    }
}

// A save replaces the row by a delete followed by an insert. When the insert fails, the delete
// must be undone as well, or the operator would lose the last good setup.
TEST_F(StartupStateTest, FailedSaveKeepsThePreviousRow)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    writeStartupRow({"Old", "one", "4", "Monitor 1", "False"}, {});
    const Rows oldRows = startupRows();
    // The insert fails as on a full disk, after the old row's delete went through.
    ASSERT_TRUE(PrefsModule::StartUpDB->SQLExecute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Setup BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    ASSERT_TRUE(PrefsModule::StartUpDB->Commit());
    PrefsModule::FolderShow1 = folder("two");
    pick(w.SettingsPop, "Beta");

    MessageBoxScript::queue(BoxAnswer::Yes);
    w.close();

    const std::vector<std::string> texts = MessageBoxScript::shownTexts();
    // The texts come in order: the quit question, the database's own error, then the plain message
    // for the operator.
    ASSERT_EQ(texts.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(texts[1].rfind("Database Error: ", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("database or disk is full"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "There was an error saving your startup settings.");
    EXPECT_EQ(startupRows(), oldRows);
    // A failed save does not hold the window open.
    EXPECT_EQ(CommandWindowIfOpen(), nullptr);
}

// What the window's opening makes of a saved row, on two screens: each panel's controls, the show
// globals, the automatic starts and whether the operator window stays in view.
TEST_F(StartupStateTest, RestoreFillsThePanelsAndStartsCompleteShows)
{
    struct Panel {
        const char* label;
        const char* set;
        const char* interval;
        const char* monitor;
        bool portrait;
        // The interval shown in the field times 1000: a saved "4" gives 4000, and "15" is first
        // held to "10" and gives 10000. A saved "abc" shows "1" yet stays 0 here, because the show
        // must not start.
        int periodMs;       // 0: the show does not run
        // In these cases show 1 has 75 once a start was tried, even one that failed on a missing
        // set, and 100 when no start was tried. Show 2 has 100 throughout.
        int compression;    // the proxy quality the folder watch will use
    };
    // A panel to which nothing was restored, with the window's own defaults.
    const Panel untouched{"Not Selected", "Select Slideshow Settings...", "3", "Select a Monitor...", false, 0, 100};
    const struct {
        const char* what;
        Saved one, two;
        std::vector<std::string> messages;
        Panel p1, p2;
        bool operatorVisible;
    } cases[] = {
        {"nothing saved yet", {}, {}, {}, untouched, untouched, true},
        {"both folders present: both shows start, the window steps aside",
         {"Alpha", "one", "4", "Monitor 2", "True"}, {"Beta", "two", "6", "Monitor 1", "False"}, {},
         {"one", "Alpha", "4", "Monitor 2", true, 4000, 75}, {"two", "Beta", "6", "Monitor 1", false, 6000, 100}, false},
        {"show 1's folder gone: nothing more is restored",
         {"Alpha", "gone", "4", "Monitor 2", "True"}, {"Beta", "two", "6", "Monitor 1", "False"},
         {"Your last saved directory, \"gone\" has been moved or deleted."},
         {"Not Selected", "Alpha", "3", "Select a Monitor...", false, 0, 100}, untouched, true},
        {"show 2's folder gone: the rest of show 2 is restored, show 1 still starts",
         {"Alpha", "one", "4", "Monitor 2", "False"}, {"Beta", "gone", "6", "Monitor 1", "True"},
         {"Your last saved directory, \"gone\" has been moved or deleted."},
         {"one", "Alpha", "4", "Monitor 2", false, 4000, 75}, {"Not Selected", "Beta", "6", "Monitor 1", true, 0, 100},
         false},
        {"saved monitors that are no longer there: no start",
         {"Alpha", "one", "4", "Monitor 3", "False"}, {"Beta", "two", "6", "Monitor 4", "False"}, {},
         {"one", "Alpha", "4", "Select a Monitor...", false, 0, 100},
         {"two", "Beta", "6", "Select a Monitor...", false, 0, 100}, true},
        {"intervals out of range are held to the field's limits",
         {"Alpha", "one", "15", "Monitor 2", "False"}, {"Beta", "two", "0.5", "Monitor 1", "False"}, {},
         {"one", "Alpha", "10", "Monitor 2", false, 10000, 75}, {"two", "Beta", "1", "Monitor 1", false, 1000, 100},
         false},
        {"intervals that are no positive number: restored to the field's floor, no start",
         {"Alpha", "one", "abc", "Monitor 2", "False"}, {"Beta", "two", "0", "Monitor 1", "False"}, {},
         {"one", "Alpha", "1", "Monitor 2", false, 0, 100}, {"two", "Beta", "1", "Monitor 1", false, 0, 100}, true},
        {"show 1 saved without a monitor on two screens: neither show starts",
         {"Alpha", "one", "4", "Select a Monitor...", "False"}, {"Beta", "two", "6", "Monitor 1", "False"}, {},
         {"one", "Alpha", "4", "Select a Monitor...", false, 0, 100}, {"two", "Beta", "6", "Monitor 1", false, 0, 100},
         true},
        {"the placeholder set starts nothing",
         {"Select Slideshow Settings...", "one", "4", "Monitor 2", "False"}, {}, {},
         {"one", "Select Slideshow Settings...", "4", "Monitor 2", false, 0, 100}, untouched, true},
        {"a saved set that is gone: the start fails and the operator window stays",
         {"Deleted", "one", "4", "Monitor 2", "False"}, {}, {"There is a problem reading your settings."},
         {"one", "Select Slideshow Settings...", "4", "Monitor 2", false, 0, 75}, untouched, true},
        {"show 1's set gone, show 2 starts: the operator window stays, show 1's monitor is dark",
         {"Deleted", "one", "4", "Monitor 2", "False"}, {"Beta", "two", "6", "Monitor 1", "False"},
         {"There is a problem reading your settings."},
         {"one", "Select Slideshow Settings...", "4", "Monitor 2", false, 0, 75},
         {"two", "Beta", "6", "Monitor 1", false, 6000, 100}, true},
        {"show 2's set gone, show 1 starts: the operator window stays",
         {"Alpha", "one", "4", "Monitor 2", "False"}, {"Deleted", "two", "6", "Monitor 1", "False"},
         {"There is a problem reading your settings."},
         {"one", "Alpha", "4", "Monitor 2", false, 4000, 75},
         {"two", "Select Slideshow Settings...", "6", "Monitor 1", false, 0, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::closeCommandWindow();
        resetGlobals();
        // A Saved without a folder stands for a show that was not saved. With neither saved the
        // table is emptied, so the first case tests a missing row and not a row of nulls.
        if (c.one.folder || c.two.folder) writeStartupRow(c.one, c.two);
        else clearStartupTable();

        class CommandWindow& w = CommandWindow();

        EXPECT_EQ(MessageBoxScript::shownTexts(), c.messages);
        EXPECT_EQ(w.Visible(), c.operatorVisible);
        for (int show : {1, 2}) {
            SCOPED_TRACE(show);
            const Panel& want = show == 1 ? c.p1 : c.p2;
            ShowPanel& p = w.panel(show);
            EXPECT_EQ(p.DirectoryNameText->Text(), want.label);
            EXPECT_EQ(p.SettingsPop->Text(), want.set);
            EXPECT_EQ(p.SlideSpeedText->Text(), want.interval);
            EXPECT_EQ(p.MonitorPop->Text(), want.monitor);
            EXPECT_EQ(p.Portrait->Value(), want.portrait);
            // The pairs of globals are numbered in two ways: some end in 1 and 2, while for others
            // show 1 has no number and show 2 ends in 1. Each check picks the show's own half.
            EXPECT_EQ(show == 1 ? Items::PortraitRotate1 : Items::PortraitRotate2, want.portrait);
            EXPECT_EQ(show == 1 ? Items::CompressionSet1 : Items::CompressionSet2, want.compression);

            // A folder that was found is the show's source, show folder and watched folder alike.
            const bool found = std::string(want.label) != "Not Selected";
            const platform::FolderItem expected = found ? folder(want.label) : platform::FolderItem();
            EXPECT_EQ(show == 1 ? PrefsModule::FolderShow1 : PrefsModule::FolderShow2, expected);
            EXPECT_EQ(show == 1 ? Items::WatchDirectory : Items::WatchDirectory1, expected);
            if (found) EXPECT_EQ(w.sourceOf(show), expected);

            const bool running = show == 1 ? Items::SlideShowRunning : Items::SlideShow1Running;
            EXPECT_EQ(running, want.periodMs > 0);
            class SlideShowWindow* shown = SlideShowWindowIfOpen(show);
            if (want.periodMs > 0) {
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(p.StartSlideshowBtn->Caption(), "Stop");
                EXPECT_EQ(shown->Timer1->Period(), want.periodMs);
                EXPECT_EQ(shown->CurrentDirectory, expected) << "a restored show reads its source folder itself";
                // In each case where a show runs, show 1 was saved on Monitor 2 and show 2 on
                // Monitor 1, so the numbers can be fixed here.
                EXPECT_EQ(w.monitorOf(show), show == 1 ? 2 : 1);
            } else {
                EXPECT_EQ(p.StartSlideshowBtn->Caption(), "Start");
            }
        }
        // Show windows stay open when the operator window closes, and a show left running would
        // spoil the flags and window checks of the next case.
        for (int show : {1, 2})
            if (class SlideShowWindow* s = SlideShowWindowIfOpen(show)) s->Close();
    }
}

// Quitting the program also closes the operator window, which asks by itself when closed. The
// question must still come only once.
TEST_F(StartupStateTest, QuittingTheProgramAsksOnceAndClosesTheWindow)
{
    testsupport::freshCommandWindow();
    // Without a folder, Yes would leave the table empty and the row count at the end would prove
    // nothing.
    PrefsModule::FolderShow1 = folder("one");
    MessageBoxScript::queue(BoxAnswer::Yes);

    platform::Application::instance()->Quit();

    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"Save current settings before quit?"});
    EXPECT_EQ(CommandWindowIfOpen(), nullptr);
    EXPECT_EQ(startupRows().size(), 1u);
}

TEST_F(StartupStateTest, AfterTheSplashARestoredShowRunsAndTheOperatorWindowStaysHidden)
{
    // No operator window may be open beforehand, so that the one found later was opened by the
    // splash screen.
    testsupport::closeCommandWindow();
    writeStartupRow({"Alpha", "one", "4", "Monitor 2", "False"}, {});
    class SplashScreen& splash = SplashScreen();
    // Calls the timer's action directly, so the test need not wait for the splash screen to time
    // out.
    splash.Timer1_Action();

    EXPECT_EQ(SplashScreenIfOpen(), nullptr);
    class CommandWindow* w = CommandWindowIfOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Items::SlideShowRunning);
    ASSERT_NE(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_FALSE(w->Visible()) << "the hand-over places the window but does not show it again";
    // Computed from the window's actual size, so the check holds if the window's layout changes.
    const HandOverPlace expected = OperatorWindowPlace(1920, 1080, w->Width(), w->Height());
    EXPECT_EQ(w->Left(), expected.left);
    EXPECT_EQ(w->Top(), expected.top);

    // The restored show has the keyboard: its space bar pauses it.
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_TRUE(testsupport::hasKeyboard(show));
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_Space));
    // Mode 0 means that the timer is off. The running flag stays true, since a paused show is
    // still a running one.
    EXPECT_EQ(show->Timer1->Mode(), 0);
    EXPECT_TRUE(Items::SlideShowRunning);
}

TEST_F(StartupStateTest, ARestoredShowReadsTheOriginalsAndBuildsProxiesOnlyWhenTheOperatorStartsIt)
{
    // The pictures must be in the folder before the restore, so that there is something to build
    // proxies for and a missing proxy folder means no pass was started.
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("one/") + name), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
    writeStartupRow({"Alpha", "one", "4", "Monitor 2", "False"}, {});
    class CommandWindow& w = testsupport::freshCommandWindow();
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->CurrentDirectory, folder("one")) << "the originals";
    EXPECT_FALSE(show->fs->updating()) << "the restore starts no pass";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("one/proxy")));

    // The restored show is already running, so the first click stops it and the second one starts
    // it as the operator's own show.
    QTest::mouseClick(w.StartSlideshowBtn, Qt::LeftButton, {}, w.StartSlideshowBtn->rect().center());
    QTest::mouseClick(w.StartSlideshowBtn, Qt::LeftButton, {}, w.StartSlideshowBtn->rect().center());
    // Looked up again because the show was stopped and started in between, so the earlier pointer
    // must not be used any more.
    show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    // Checked before the event loop gets more time, while the pass is still under way; the wait
    // after it then runs until the pass ends.
    EXPECT_TRUE(show->fs->updating()) << "the operator's start builds what the folder lacks";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !show->fs->updating(); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("one/proxy/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("one/proxy/b.jpg")));
}

// The operator may use the operator window while the restore starts the shows: each show's window
// brings it forward as it opens. A Stop clicked then, handled at once or only once the restore has
// ended (the window system had it queued), must leave the controls in view, and so must any other
// click there; left alone, the window steps aside for the shows.
TEST_F(StartupStateTest, TheOperatorWindowStaysForAnOperatorWhoUsedItDuringTheRestore)
{
    // AtOnce clicks in the middle of the restore, and AfterTheRestore only once the event loop has
    // control again.
    enum class When { Never, AtOnce, AfterTheRestore };
    const struct {
        const char* what;
        int duringShow;           // the click comes as this show's window opens
        When when;
        const char* control;      // the control clicked, by name
        bool show1Runs, show2Runs, operatorVisible;
    } cases[] = {
        {"left alone", 2, When::Never, "", true, true, false},
        {"show 1's Stop, while show 2 starts", 2, When::AtOnce, "StartSlideshowBtn", false, true, true},
        {"show 1's Stop, queued as show 1 starts", 1, When::AfterTheRestore, "StartSlideshowBtn", false, true, true},
        {"show 2's Stop, queued as show 2 starts", 2, When::AfterTheRestore, "StartSlideshowBtn1", true, false, true},
        {"a click in show 2's interval field", 2, When::AtOnce, "SlideSpeedText1", true, true, true},
        {"a click in show 1's interval field, queued", 1, When::AfterTheRestore, "SlideSpeedText", true, true, true},
    };
    // Delivered as the window system delivers a click: to the operator window, at the control.
    auto clickOn = [](const char* name) {
        class CommandWindow* w = CommandWindowIfOpen();
        ASSERT_NE(w, nullptr);
        platform::Control* control = w->control(name);
        ASSERT_NE(control, nullptr) << name;
        QWidget* target = control->asWidget();
        QWindow* handle = w->windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseClick(handle, Qt::LeftButton, {}, target->mapTo(w, target->rect().center()));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::closeShowsAndOperator();
        resetGlobals();
        writeStartupRow({"Alpha", "one", "4", "Monitor 2", "False"}, {"Beta", "two", "6", "Monitor 1", "False"});

        bool clicked = false, delivered = false;
        // Set up before the operator window is created, because the restore, and with it the
        // opening of the shows, runs inside that call.
        OnEvent opening(QEvent::Show, [&](QObject* target) {
            auto* show = dynamic_cast<class SlideShowWindow*>(target);
            // The filter sees the show events of all objects, so other targets drop out through
            // the null cast. The clicked flag limits the case to one click, even if the window is
            // shown again.
            if (clicked || c.when == When::Never || !show || show->show() != c.duringShow) return;
            clicked = true;
            auto click = [&] {
                clickOn(c.control);
                delivered = true;
            };
            // A direct call runs nested in the restore, before the show's window has handled its
            // own show event. The queued copy refers to this round's locals, so the round may not
            // end before it has run.
            if (c.when == When::AtOnce) click();
            else QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection);
        });
        class CommandWindow& w = CommandWindow();
        // Makes sure the chosen moment really came; without it a case could pass with no click
        // made.
        ASSERT_EQ(clicked, c.when != When::Never);
        if (clicked) ASSERT_TRUE(testsupport::waitUntil([&] { return delivered; }, 30000));

        EXPECT_EQ(Items::SlideShowRunning, c.show1Runs);
        EXPECT_EQ(Items::SlideShow1Running, c.show2Runs);
        EXPECT_EQ(w.Visible(), c.operatorVisible);
    }
}

// A show the restore started that stops before the restore ends without a click or a key from the
// operator (the window system closes its window as the other show starts) keeps the operator window
// in view, as a start that failed does: nothing else would tell the operator that a monitor is dark.
TEST_F(StartupStateTest, TheOperatorWindowStaysWhenAShowStopsDuringTheRestoreOnItsOwn)
{
    writeStartupRow({"Alpha", "one", "4", "Monitor 2", "False"}, {"Beta", "two", "6", "Monitor 1", "False"});
    bool closed = false;
    OnEvent opening(QEvent::Show, [&](QObject* target) {
        auto* show = dynamic_cast<class SlideShowWindow*>(target);
        // Acts as show 2's window opens, when show 1 is already running and the restore has not
        // yet ended.
        if (closed || !show || show->show() != 2) return;
        class SlideShowWindow* first = SlideShowWindowIfOpen(1);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(Items::SlideShowRunning) << "show 1 had started";
        ASSERT_NE(first->windowHandle(), nullptr);
        // Closes the native window, which is how a close from the window system arrives, so the
        // operator window sees no click or key.
        first->windowHandle()->close();
        // Set last: if a check above fails, the flag stays false and the test stops at the
        // assertion after the restore.
        closed = true;
    });
    class CommandWindow& w = testsupport::freshCommandWindow();
    ASSERT_TRUE(closed);

    EXPECT_FALSE(Items::SlideShowRunning);
    EXPECT_TRUE(Items::SlideShow1Running);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
    // No message appears in this case, so the visible operator window is the only sign that show 1
    // has stopped.
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    EXPECT_TRUE(w.Visible());
}
