/*
 * Drives the settings manager window, the editor and the operator window through their own
 * widgets, against a real database file in a temporary folder. SetUp hands the database to the
 * windows through the shared pointer PrefsModule::PelSettingsDB, and Items carries the chosen set
 * from the manager to the editor. Answers to message boxes are queued in MessageBoxScript before
 * the action that raises the box, and the texts shown are read back afterwards. The checks then
 * compare the rows stored in Setup with the rows on screen. Since all this state is global, each
 * test sets it up afresh and clears it on the way out.
 */
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <memory>
#include <string>
#include <vector>

#include "editor/PrefsWindow.h"
#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "operator/SettingsDeleteWindow.h"
#include "platform/BevelButton.h"
#include "platform/Database.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/RecordSet.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"

using platform::BoxAnswer;
using platform::MessageBoxScript;

namespace {

// Both kinds of quote in one name: pasted into SQL text, it would end a literal early whichever
// kind enclosed it.
const std::string kQuoted = "Bob's \"Best\"";

// A settings database in a temporary folder holding three sets, one of them named with quotes.
class SettingsManagerTest : public ::testing::Test {
protected:
    // The shared pointer has to be set before resetSets, which dereferences it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        PrefsModule::PelSettingsDB = db;
        resetSets();
        Items::Reset();
        MessageBoxScript::clear();
    }

    // Also called in mid-test to bring back the three sets. A failed ASSERT here leaves only this
    // helper, so the calling test runs on with whatever rows exist.
    static void resetSets()
    {
        platform::Database& db = *PrefsModule::PelSettingsDB;
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup"));
        for (const std::string& name : {std::string("Alpha"), kQuoted, std::string("Gamma")}) {
            SettingsRow row;
            row.SettingsName = name;
            row.Columns = 1;
            ASSERT_TRUE(insertSettingsRow(db, row));
        }
        // Committed, so that a second connection sees the three sets and a later rollback falls
        // back to them.
        ASSERT_TRUE(db.Commit());
    }

    void TearDown() override
    {
        // The word "class" is needed because a function of the same name hides the type. The
        // windows are closed, and events run, before the database pointer is dropped, so that work
        // set off by the closing still finds the database.
        if (class SettingsDeleteWindow* m = SettingsDeleteWindowIfOpen()) m->Close();
        closeEditor();
        testsupport::closeCommandWindow();
        testsupport::runEventsFor(1);
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        MessageBoxScript::clear();
    }

    static void closeEditor()
    {
        if (class PrefsWindow* editor = PrefsWindowIfOpen()) editor->Close();
        testsupport::runEventsFor(1);
    }

    // The name field of the open editor, or "(no editor)".
    static std::string editorName()
    {
        class PrefsWindow* editor = PrefsWindowIfOpen();
        return editor ? editor->SettingsNameText->Text() : "(no editor)";
    }

    // Names in the order SQLite returns them, as the query has no ORDER BY; the tests expect the
    // order of insertion. A failed query gives an empty list, just like an empty table.
    static std::vector<std::string> storedNames()
    {
        std::vector<std::string> names;
        auto records = PrefsModule::PelSettingsDB->SQLSelect("SELECT SettingsName FROM Setup");
        for (; records && !records->Eof(); records->MoveNext()) names.push_back(records->Field("SettingsName").StringValue());
        return names;
    }

    // The name is bound as a parameter, so kQuoted needs no escaping. A missing set and a failed
    // query both give an empty string.
    static std::string storedID(const std::string& name)
    {
        auto records = PrefsModule::PelSettingsDB->SQLSelect("SELECT ID FROM Setup WHERE SettingsName = ?", {name});
        return records && !records->Eof() ? records->Field("ID").StringValue() : "";
    }

    static std::vector<std::string> listedNames(const platform::ListBox& list)
    {
        std::vector<std::string> names;
        for (int r = 0; r < list.RowCount(); ++r) names.push_back(list.Cell(r, 0));
        return names;
    }

    // Gives -1 for a name that is not listed. Passed on to setListIndex, that clears the selection
    // instead of choosing a wrong row.
    static int rowOf(const platform::ListBox& list, const std::string& name)
    {
        for (int r = 0; r < list.RowCount(); ++r)
            if (list.Cell(r, 0) == name) return r;
        return -1;
    }

    // A press on the button and its release well outside it.
    static void pressAndReleaseOutside(QWidget* button)
    {
        // A plain Qt button emits its click only if the release lands inside it. Whatever happens
        // after this pair therefore has to come from the press itself.
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-40, -40));
    }

    // Deletes its folder when the fixture is destroyed. That is after TearDown, which has by then
    // let go of the shared database pointer.
    QTemporaryDir dir;
};

}

TEST_F(SettingsManagerTest, ListsEverySetByNameKeyedByItsID)
{
    class SettingsDeleteWindow& m = SettingsDeleteWindow();
    EXPECT_EQ(m.Title(), "Manage Slideshow Settings");
    // Compares order as well as content: the list has to follow the order of the query.
    EXPECT_EQ(listedNames(*m.SettingsListBox), storedNames());
    // The key is held in a column of its own. Looking it up by name works here because the three
    // names differ.
    for (int r = 0; r < m.SettingsListBox->RowCount(); ++r)
        EXPECT_EQ(m.SettingsListBox->Cell(r, SettingsDeleteWindow::IdColumn), storedID(m.SettingsListBox->Cell(r, 0)));
    EXPECT_FALSE(m.DeleteSettingsBtn->isEnabled());
    EXPECT_FALSE(m.EditSettingsBtn->isEnabled());
    EXPECT_TRUE(m.AddSettingsBtn->isEnabled());
    EXPECT_TRUE(m.deletecancelbtn->isEnabled());

    // Row 1 is the second of the three sets, and -1 means no row. Going there and back shows that
    // the buttons follow the selection both ways.
    m.SettingsListBox->setListIndex(1);
    EXPECT_TRUE(m.DeleteSettingsBtn->isEnabled());
    EXPECT_TRUE(m.EditSettingsBtn->isEnabled());
    m.SettingsListBox->setListIndex(-1);
    EXPECT_FALSE(m.DeleteSettingsBtn->isEnabled());
    EXPECT_FALSE(m.EditSettingsBtn->isEnabled());
}

TEST_F(SettingsManagerTest, DeleteAsksFirstAndRemovesTheChosenSetByItsKey)
{
    enum class Trigger { MinusButton, DeleteKey, BackspaceKey, DownKey };
    // "asked" and "deleted" are separate because a Cancel has the question shown but keeps the
    // set: asked is true, deleted false.
    const struct {
        const char* what;
        Trigger trigger;
        bool selected;
        BoxAnswer answer;
        bool asked, deleted;
    } cases[] = {
        {"\"-\" then OK", Trigger::MinusButton, true, BoxAnswer::OK, true, true},
        {"\"-\" then Cancel", Trigger::MinusButton, true, BoxAnswer::Cancel, true, false},
        {"forward delete released", Trigger::DeleteKey, true, BoxAnswer::OK, true, true},
        {"backspace released", Trigger::BackspaceKey, true, BoxAnswer::OK, true, true},
        {"any other key is swallowed", Trigger::DownKey, true, BoxAnswer::OK, false, false},
        {"no row selected", Trigger::DeleteKey, false, BoxAnswer::OK, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSets();
        // Cases that raise no box leave their queued answer unused. Without this, that answer
        // would be waiting for the next case.
        MessageBoxScript::clear();
        class SettingsDeleteWindow& m = SettingsDeleteWindow();
        platform::ListBox& list = *m.SettingsListBox;
        if (c.selected) list.setListIndex(rowOf(list, kQuoted));
        // Queued before the trigger, as the box is raised and answered while the trigger is being
        // handled. It is queued even where no box is expected.
        MessageBoxScript::queue(c.answer);

        switch (c.trigger) {
        case Trigger::MinusButton: pressAndReleaseOutside(m.DeleteSettingsBtn); break;
        case Trigger::DeleteKey: QTest::keyClick(&list, Qt::Key_Delete); break;
        case Trigger::BackspaceKey: QTest::keyClick(&list, Qt::Key_Backspace); break;
        case Trigger::DownKey: QTest::keyClick(&list, Qt::Key_Down); break;
        }

        // The name goes into the question as it is, so the text reads: Are you sure you want to
        // delete Bob's "Best"?
        const std::vector<std::string> asked =
            c.asked ? std::vector<std::string>{"Are you sure you want to delete " + kQuoted + "?"} : std::vector<std::string>{};
        EXPECT_EQ(MessageBoxScript::shownTexts(), asked);
        if (c.asked) {
            EXPECT_EQ(MessageBoxScript::shown()[0].buttons, platform::BoxButtons::OKCancel);
            EXPECT_EQ(MessageBoxScript::shown()[0].icon, platform::BoxIcon::Caution);
        }
        const std::vector<std::string> remaining =
            c.deleted ? std::vector<std::string>{"Alpha", "Gamma"} : std::vector<std::string>{"Alpha", kQuoted, "Gamma"};
        EXPECT_EQ(storedNames(), remaining);
        EXPECT_EQ(listedNames(list), remaining);
        if (c.deleted) EXPECT_EQ(list.ListIndex(), -1);
        // In an ordinary Qt list, Down would move the selection from row 1 to row 2.
        if (c.trigger == Trigger::DownKey) EXPECT_EQ(list.ListIndex(), rowOf(list, kQuoted)) << "Down moved the selection";
        if (c.trigger == Trigger::MinusButton)
            EXPECT_EQ(m.DeleteSettingsBtn->isEnabled(), !c.deleted) << "\"-\" goes off once it deleted";
        EXPECT_NE(SettingsDeleteWindowIfOpen(), nullptr) << "deleting leaves the manager open";
        // The next case needs a newly opened manager, whose list is filled after resetSets has put
        // the deleted set back.
        m.Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(SettingsManagerTest, FailedDeleteIsReportedAndTheSetStays)
{
    // RAISE(ABORT) makes the DELETE fail with this message, which lets the test look for it in the
    // error box. The trigger is committed below, so rolling back the failed delete cannot take the
    // trigger away too.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute(
        "CREATE TRIGGER keep BEFORE DELETE ON Setup BEGIN SELECT RAISE(ABORT, 'the set is locked'); END"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    class SettingsDeleteWindow& m = SettingsDeleteWindow();
    m.SettingsListBox->setListIndex(rowOf(*m.SettingsListBox, "Alpha"));
    MessageBoxScript::queue(BoxAnswer::OK);

    pressAndReleaseOutside(m.DeleteSettingsBtn);

    const std::vector<std::string> texts = MessageBoxScript::shownTexts();
    // The first text is the question, the second the error.
    ASSERT_EQ(texts.size(), 2u);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check.
    EXPECT_EQ(texts[1].rfind("Database Error: ", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("the set is locked"), std::string::npos) << texts[1];
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alpha", kQuoted, "Gamma"}));
    EXPECT_EQ(listedNames(*m.SettingsListBox), storedNames());
    EXPECT_EQ(m.SettingsListBox->Cell(m.SettingsListBox->ListIndex(), 0), "Alpha") << "the list is not refilled";
    // The button goes off although the set is still there and its row still selected.
    EXPECT_FALSE(m.DeleteSettingsBtn->isEnabled());
}

TEST_F(SettingsManagerTest, DeleteThatCannotBeCommittedIsReportedAndTheSetStays)
{
    // Another program reading the file holds its lock: the delete itself goes through, its commit
    // cannot.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.filePath("Pellucarte Settings.db").toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    // BEGIN alone takes no lock in SQLite. The SELECT takes a shared one, and the open transaction
    // keeps it until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Setup;", nullptr, nullptr, nullptr), SQLITE_OK);

    class SettingsDeleteWindow& m = SettingsDeleteWindow();
    m.SettingsListBox->setListIndex(rowOf(*m.SettingsListBox, "Alpha"));
    MessageBoxScript::queue(BoxAnswer::OK);
    pressAndReleaseOutside(m.DeleteSettingsBtn);

    const std::vector<std::string> texts = MessageBoxScript::shownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("Database Error: ", 0), 0u) << texts[1];
    EXPECT_EQ(listedNames(*m.SettingsListBox), (std::vector<std::string>{"Alpha", kQuoted, "Gamma"}));
    EXPECT_EQ(m.SettingsListBox->Cell(m.SettingsListBox->ListIndex(), 0), "Alpha") << "the list is not refilled";

    // The reader has to let go first, or the commit below would fail on the same lock.
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // Nothing is left pending for a later commit to store.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alpha", kQuoted, "Gamma"}));
}

TEST_F(SettingsManagerTest, EditNamesTheChosenSetAndPlusAlwaysANewOne)
{
    enum class Way { EditButton, DoubleClick };
    for (Way way : {Way::EditButton, Way::DoubleClick}) {
        SCOPED_TRACE(way == Way::EditButton ? "Edit..." : "double click");
        // Clears what the previous way left in Items, so that each way has to set the flag and the
        // key itself.
        Items::Reset();
        class SettingsDeleteWindow& m = SettingsDeleteWindow();
        platform::ListBox& list = *m.SettingsListBox;
        const int row = rowOf(list, "Gamma");
        list.setListIndex(row);
        // Item views receive mouse events on their viewport, and visualItemRect is in viewport
        // coordinates, so the double click is sent there and not to the list.
        if (way == Way::EditButton) pressAndReleaseOutside(m.EditSettingsBtn);
        else QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
        EXPECT_TRUE(Items::UpdatePrefs);
        EXPECT_EQ(Items::GetSettingsID, storedID("Gamma"));
        // The manager has closed itself, so m and list are not used from here on.
        EXPECT_EQ(SettingsDeleteWindowIfOpen(), nullptr);
        EXPECT_EQ(editorName(), "Gamma");
        closeEditor();

        // Right after an edit, "+" still opens a new set.
        SettingsDeleteWindow().AddSettingsBtn->click();
        EXPECT_FALSE(Items::UpdatePrefs);
        EXPECT_EQ(Items::GetSettingsID, storedID("Gamma")) << "the key is left as it was";
        EXPECT_EQ(SettingsDeleteWindowIfOpen(), nullptr);
        // Both checks are needed: "(no editor)" also differs from "Gamma", so the second one alone
        // would pass with no editor open.
        EXPECT_NE(editorName(), "(no editor)");
        EXPECT_NE(editorName(), "Gamma");
        closeEditor();
    }
}

TEST_F(SettingsManagerTest, WithoutARowEditDoesNothing)
{
    class SettingsDeleteWindow& m = SettingsDeleteWindow();
    // With no row chosen the button is off, and Qt gives no mouse presses to a disabled widget.
    // Switching it on by hand lets the press reach the handler, which has to notice the missing
    // row itself.
    m.EditSettingsBtn->setEnabled(true);
    pressAndReleaseOutside(m.EditSettingsBtn);
    m.SettingsListBox_DoubleClick();
    EXPECT_FALSE(Items::UpdatePrefs);
    EXPECT_EQ(Items::GetSettingsID, "");
    EXPECT_NE(SettingsDeleteWindowIfOpen(), nullptr);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
}

TEST_F(SettingsManagerTest, OpenedFromTheOperatorListsAndOkRefillsThem)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    const int before = w.SettingsPop->RowCount();
    // With a folder and a monitor chosen a set's name would turn Start on and the placeholder off;
    // "Add/Remove..." leaves it as it was, on or off.
    w.DirectoryNameText1->setText("Folder");
    w.MonitorPop1->setListIndex(w.MonitorPop1->FindRow("Monitor 1"));
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "Start on" : "Start off");
        // Back to the first row, so that choosing "Add/Remove..." is a real change in the second
        // pass too. Start is set only after this, because choosing a row may itself switch it.
        w.SettingsPop2->setListIndex(0);
        // Closes the first pass's manager; otherwise the check below would find that one and prove
        // nothing about the second pass.
        if (class SettingsDeleteWindow* open = SettingsDeleteWindowIfOpen()) open->Close();
        testsupport::runEventsFor(1);
        w.StartSlideshowBtn1->setEnabled(enabled);
        w.SettingsPop2->setListIndex(w.SettingsPop2->FindRow("Add/Remove..."));
        ASSERT_NE(SettingsDeleteWindowIfOpen(), nullptr);
        EXPECT_EQ(w.StartSlideshowBtn1->isEnabled(), enabled) << "Start is left as it was";
    }
    class SettingsDeleteWindow* m = SettingsDeleteWindowIfOpen();

    m->SettingsListBox->setListIndex(rowOf(*m->SettingsListBox, "Alpha"));
    MessageBoxScript::queue(BoxAnswer::OK);
    pressAndReleaseOutside(m->DeleteSettingsBtn);
    EXPECT_GE(w.SettingsPop->FindRow("Alpha"), 0) << "the operator's lists wait for Ok";

    m->deletecancelbtn->click();
    EXPECT_EQ(SettingsDeleteWindowIfOpen(), nullptr);
    EXPECT_EQ(w.SettingsPop->FindRow("Alpha"), -1);
    EXPECT_EQ(w.SettingsPop2->FindRow("Alpha"), -1);
    // Exactly one row fewer: the refill replaces the old rows and does not add to them.
    EXPECT_EQ(w.SettingsPop->RowCount(), before - 1);
    EXPECT_EQ(w.SettingsPop2->ListIndex(), 0);
}

TEST_F(SettingsManagerTest, DeletingTheOnlySetLeavesTheOperatorsListsWithTheirFirstRowOnly)
{
    // Committed before the operator window is created, so that its lists start out with Alpha
    // alone.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup WHERE SettingsName <> 'Alpha'"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    class CommandWindow& w = testsupport::freshCommandWindow();
    // Five rows, one of them Alpha. After Ok the count has to be 1, not 4, so "Add/Remove..." goes
    // as well once no set is left.
    ASSERT_EQ(w.SettingsPop->RowCount(), 5);
    w.SettingsPop->setListIndex(w.SettingsPop->FindRow("Add/Remove..."));
    class SettingsDeleteWindow* m = SettingsDeleteWindowIfOpen();
    ASSERT_NE(m, nullptr);

    m->SettingsListBox->setListIndex(0);
    MessageBoxScript::queue(BoxAnswer::OK);
    pressAndReleaseOutside(m->DeleteSettingsBtn);
    EXPECT_EQ(m->SettingsListBox->RowCount(), 0);
    EXPECT_FALSE(m->DeleteSettingsBtn->isEnabled());
    EXPECT_FALSE(m->EditSettingsBtn->isEnabled());

    m->deletecancelbtn->click();
    for (const platform::PopupMenu* pop : {w.SettingsPop, w.SettingsPop2}) {
        ASSERT_EQ(pop->RowCount(), 1);
        EXPECT_EQ(pop->Text(), "Select Slideshow Settings...");
    }
    EXPECT_TRUE(storedNames().empty());
}
