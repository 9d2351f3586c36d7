/*
 * Drives the settings editor and the wizard against an SQLite table and checks what a save writes
 * and what a load shows. A test stores a set, through the window or by inserting a row directly,
 * opens it by way of Items::UpdatePrefs and Items::GetSettingsID, and then compares the controls,
 * the Setup table and the message boxes. Those two Items values are global, so they must be set
 * before the window opens and they stay in force for the windows after it. A window is closed and
 * its events are run before the next case opens one, so that no input carries over.
 */
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "editor/PrefsWindow.h"
#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Database.h"
#include "platform/FileDialogs.h"
#include "platform/GroupBox.h"
#include "platform/Fonts.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "support/ControlText.h"
#include "support/JpegFixtures.h"
#include "support/EditorFixture.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

using platform::MessageBoxScript;
using testsupport::projectPicture;
using testsupport::samePicture;

namespace {

// Shared base of the tests. It reads the table through the same connection the editor saves with,
// and its helpers open a stored set, press the save button and take a snapshot of the rows.
class LoadSaveTest : public testsupport::EditorStoreTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here, or the set-up would go on without a usable store.
        EditorStoreTest::SetUp();
        if (HasFatalFailure()) return;
        fonts = platform::installedFonts();
        // The tests use fonts[1] and fonts[2] by index, so at least three installed families are a
        // precondition.
        ASSERT_GE(fonts.size(), 3u);
    }

    // The connection belongs to PrefsModule and must exist by now; the reference is the editor's
    // own connection, so triggers and uncommitted changes made here reach the editor's saves too.
    platform::Database& db() { return *PrefsModule::PelSettingsDB; }

    // Every column of every row as text with its storage class, in ID order: what "unchanged" means.
    std::vector<std::string> table()
    {
        // A failed query gives the single row "<failed>", which keeps it apart from an empty
        // table: a check for no rows cannot pass because the SELECT failed.
        std::vector<std::string> rows;
        auto rs = db().SQLSelect("SELECT * FROM Setup ORDER BY ID");
        if (!rs) return {"<failed>"};
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string row;
            // Fields count from 1, so the loop includes FieldCount() itself. The storage class is
            // part of the text, so a number 5 that comes back as the text "5" counts as a change.
            for (int i = 1; i <= rs->FieldCount(); ++i)
                row += rs->IdxField(i).Name() + "=" + std::to_string(int(rs->IdxField(i).value().kind())) + ":" +
                       rs->IdxField(i).StringValue() + "|";
            rows.push_back(row);
        }
        return rows;
    }

    std::string lastId()
    {
        // An aggregate query returns one row even for an empty table, so no Eof check is needed.
        // The highest ID is the newest set as long as new rows are given rising IDs.
        auto rs = db().SQLSelect("SELECT max(ID) FROM Setup");
        return rs ? rs->IdxField(1).StringValue() : "";
    }

    // The function PrefsWindow() hides the class of the same name, so the type has to be written
    // "class PrefsWindow" here and throughout the tests.
    class PrefsWindow& openStored(const std::string& id)
    {
        // Both values are set before the call that opens the window. UpdatePrefs is left true, so
        // a test that wants a new set afterwards must put it back to false.
        Items::UpdatePrefs = true;
        Items::GetSettingsID = id;
        return PrefsWindow();
    }

    static void save(class PrefsWindow& w)
    {
        // Sends a real press and release to the button instead of calling its handler, then runs
        // events so that work queued by the release, such as closing the window, is done before
        // the caller looks.
        QTest::mousePress(w.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
        testsupport::runEventsFor(1);
    }

    int fontRow(class PrefsWindow& w, const std::string& name)
    {
        // The search is by text because menu rows and the fonts list do not share an index: row 0
        // is the "Select Font..." entry. The result is -1 when the name is not in the menu.
        for (int i = 0; i < w.FontMenu->RowCount(); ++i)
            if (w.FontMenu->RowText(i) == name) return i;
        return -1;
    }

    std::vector<std::string> fonts;
};

// Fills every page of a new editor with values unlike the defaults.
void fillEverything(class PrefsWindow& w, const std::string& name, const QString& background, const QString& holding,
                    const std::string& font)
{
    // No control sets the number of rows: the editor works it out itself, and the caller expects 3
    // from these inputs.
    w.SettingsNameText->setText(name);
    w.GridSlider->setValue(6);
    w.ShrinkSlider->setValue(20);
    w.HeaderSpaceText->setText("120");
    w.DropShadowCheckBox->setValue(true);
    w.FeatureImage->setValue(true);
    // The answer is queued before the button handler runs, because the handler opens the file
    // dialog and takes its scripted answer at once. Each queued path serves one dialog, so the
    // order background, then holding picture matters.
    platform::OpenDialogScript::queue(background.toStdString());
    w.BGBtn_MouseUp();
    platform::OpenDialogScript::queue(holding.toStdString());
    w.HoldingImageBtn_MouseUp();
    // Showing file names comes before the caption settings below, since that switch is what
    // enables the caption controls.
    w.ShowNameCheckBox->setValue(true);
    w.ShowSuffixCheckBox->setValue(true);
    w.CyanSlider->setValue(35);
    w.MagentaSlider->setValue(100);
    w.YellowSlider->setValue(7);
    for (int i = 0; i < w.FontMenu->RowCount(); ++i)
        if (w.FontMenu->RowText(i) == font) { w.FontMenu->setListIndex(i); break; }
    w.FontSizeField->setText("48");
    w.BoldBtn->Push();
    w.ItalicBtn->Push();
    // Text backing is on in an untouched set, so off is the value that proves it was saved.
    w.TextBackingCheck->setValue(false);
    w.AlignRightBtn->Push();
}

TEST_F(LoadSaveTest, ANewSetUntouchedIsSavedWithTheDefaults)
{
    // UpdatePrefs is not set here, so the window opens for a new set; nothing is touched before
    // the save.
    class PrefsWindow& w = PrefsWindow();
    save(w);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    const std::optional<SettingsRow> r = readSettingsRow(db(), lastId());
    ASSERT_TRUE(r.has_value());
    SettingsRow expected;
    // The ID is assigned by the database and copied from the row read, so the comparison below is
    // about the other fields, including those left at SettingsRow's own defaults.
    expected.ID = r->ID;
    expected.SettingsName = "Settings 1";
    expected.Shrink = 0;
    expected.Columns = 1;
    expected.Rows = 1;
    // With no font chosen, the menu's prompt text itself is stored as the font name, together with
    // row 0.
    expected.Font = "Select Font...";
    expected.Fontsize = 24;
    expected.HoldingName = "Not Set";
    expected.TextBackingVal = true;
    expected.FontSelectionVal = 0;
    expected.WizardOn = "false";
    EXPECT_EQ(*r, expected);
    // Both operator lists are refilled, on their first row.
    for (platform::PopupMenu* pop : {CommandWindow().SettingsPop, CommandWindow().SettingsPop2}) {
        // One set is stored, yet the list has five rows: four are not sets, and the set stands at
        // index 2, after the first two.
        EXPECT_EQ(pop->RowCount(), 5);
        EXPECT_EQ(pop->RowText(2), "Settings 1");
        EXPECT_EQ(pop->ListIndex(), 0);
    }
}

TEST_F(LoadSaveTest, SavedAndLoadedBackEveryColumnIsEqual)
{
    const QString background = dir.filePath("stage.jpg");
    // The two pictures differ in size, content and JPEG kind (160 x 90 here, a progressive 60 x 80
    // below), so a mix-up between background and holding picture would show in the bytes compared
    // later.
    ASSERT_TRUE(fixtures::writeFile(background, fixtures::makeJpeg(fixtures::quadrants(160, 90, Qt::red, Qt::green, Qt::blue, Qt::white))));
    const QString holding = dir.filePath("hold.jpeg");
    ASSERT_TRUE(fixtures::writeFile(holding, fixtures::makeJpeg(fixtures::flat(60, 80, QColor(10, 20, 30)), fixtures::JpegKind::Progressive)));
    // A name is free text: quotes and SQL in it must come back unchanged and must not end the
    // statement that stores it. Each pass adds a set, so the names must differ from each other.
    const char* names[] = {"O'Brien's \"best\"", "'; DROP TABLE Setup;--", "Select Slideshow Settings...", "Add/Remove..."};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        class PrefsWindow& w = PrefsWindow();
        fillEverything(w, name, background, holding, fonts[2]);
        // The picture bytes and the font row are copied before the save, because a successful save
        // closes the window and w must not be read after that.
        const std::string backgroundBytes = w.BackgroundImageString;
        const std::string holdingBytes = w.HoldingImageString;
        const int fontRowSaved = w.FontMenu->ListIndex();
        save(w);
        ASSERT_EQ(PrefsWindowIfOpen(), nullptr) << MessageBoxScript::shownTexts().size();
        const std::string id = lastId();

        SettingsRow expected;
        expected.ID = std::stoll(id);
        expected.SettingsName = name;
        expected.Shrink = 20;
        expected.Columns = 6;
        // Derived by the editor from 6 columns, 20 percent shrink and the other page settings;
        // nothing in fillEverything sets it directly.
        expected.Rows = 3;
        expected.FileName = true;
        expected.Suffix = true;
        expected.Background = backgroundBytes;
        expected.BGName = "stage.jpg";
        expected.Header = 120;
        expected.DropShadow = true;
        expected.Font = fonts[2];
        expected.Fontsize = 48;
        expected.HoldingImage = holdingBytes;
        expected.HoldingName = "hold.jpeg";
        expected.TextAlign = "Right";
        expected.CyanVal = 35;
        expected.MagentaVal = 100;
        expected.YellowVal = 7;
        expected.BoldVal = true;
        expected.ItalicVal = true;
        expected.TextBackingVal = false;
        expected.FeaturePhoto = true;
        // The menu row is stored beside the font's name. On loading, the name decides, as
        // TheFontIsKeptByName shows.
        expected.FontSelectionVal = fontRowSaved;
        EXPECT_EQ(readSettingsRow(db(), id), expected);
        // The stored bytes are the whole picture at 160 x 90, not the 55 pixel wide preview that
        // the canvas shows below.
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(backgroundBytes), "JPEG").size(), QSize(160, 90));

        // Loaded into the editor, the set shows as it was saved.
        const std::vector<std::string> before = table();
        // Opens the same ID again in edit mode; w from the first part of the loop is closed by
        // now.
        class PrefsWindow& again = openStored(id);
        EXPECT_EQ(again.SettingsNameText->Text(), name);
        EXPECT_EQ(again.GridSlider->Value(), 6);
        EXPECT_EQ(again.ShrinkSlider->Value(), 20);
        EXPECT_EQ(again.gutterpercentText->Text(), "20");
        EXPECT_EQ(again.HeaderSpaceText->Text(), "120");
        EXPECT_TRUE(again.DropShadowCheckBox->Value());
        EXPECT_EQ(again.PageBackgroundText->Text(), "stage.jpg");
        EXPECT_EQ(again.HoldingImageText->Text(), "hold.jpeg");
        EXPECT_EQ(again.PageBackgroundCanvas->Backdrop().width(), 55);
        EXPECT_FALSE(again.PageBGRemoveBtn->isHidden());
        EXPECT_TRUE(again.FontGroup->isEnabled());
        // RedField carries the cyan slider's number: 35 was set on CyanSlider and is read back
        // here.
        EXPECT_EQ(again.RedField->Text(), "35");
        EXPECT_EQ(again.FontMenu->Text(), fonts[2]);
        EXPECT_EQ(again.FontSizeField->Text(), "48");
        EXPECT_TRUE(again.AlignRightBtn->Value());
        EXPECT_FALSE(again.AlignCenterBtn->Value());
        EXPECT_TRUE(again.BoldBtn->Value());
        EXPECT_FALSE(again.TextBackingCheck->Value());
        // The style buttons show their state: bold and italic on, underline off.
        EXPECT_TRUE(samePicture(again.BoldBtn->Icon(), projectPicture("bold_on_icon")));
        EXPECT_TRUE(samePicture(again.ItalicBtn->Icon(), projectPicture("italic_on_icon")));
        // Underline is the one style fillEverything leaves alone, so its off icon shows that the
        // three buttons are set separately.
        EXPECT_TRUE(samePicture(again.UnderlineBtn->Icon(), projectPicture("underline_off_icon")));
        EXPECT_TRUE(samePicture(again.AlignRightBtn->Icon(), projectPicture("right_align_on_icon")));
        EXPECT_TRUE(samePicture(again.AlignCenterBtn->Icon(), projectPicture("center_align_icon")));

        // Saved again unchanged, the table is the same to the byte.
        save(again);
        EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
        EXPECT_EQ(table(), before);
        // openStored left edit mode on. Without this reset the next pass would edit a stored set
        // instead of creating one.
        Items::UpdatePrefs = false;
    }
}

TEST_F(LoadSaveTest, EditingASetChangesOnlyItsRow)
{
    // Three sets, so that there is a neighbour on both sides of the one edited.
    for (const char* name : {"First", "Second", "Third"}) {
        class PrefsWindow& w = PrefsWindow();
        w.SettingsNameText->setText(name);
        save(w);
    }
    const std::vector<std::string> before = table();
    ASSERT_EQ(before.size(), 3u);
    auto rs = db().SQLSelect("SELECT ID FROM Setup WHERE SettingsName = 'Second'");
    ASSERT_TRUE(rs && !rs->Eof());
    class PrefsWindow& w = openStored(rs->Field("ID").StringValue());
    w.SettingsNameText->setText("First");   // an edit may take another set's name
    w.GridSlider->setValue(4);
    save(w);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    const std::vector<std::string> after = table();
    ASSERT_EQ(after.size(), 3u);
    // The snapshot is in ID order and an edit keeps the ID, so index 1 is the edited set and
    // indexes 0 and 2 must match to the byte.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    const std::optional<SettingsRow> edited = readSettingsRow(db(), rs->Field("ID").StringValue());
    EXPECT_EQ(edited->SettingsName, "First");
    EXPECT_EQ(edited->Columns, 4);
}

TEST_F(LoadSaveTest, FailedWritesKeepTheEditorOpenAndTheTableUnchanged)
{
    {
        // The stored set gives the two update cases something to edit, and gives every case a
        // table that is not empty.
        class PrefsWindow& w = PrefsWindow();
        w.SettingsNameText->setText("Kept");
        save(w);
    }
    const std::string id = lastId();
    const std::vector<std::string> before = table();
    // One way for a write to fail. "edit" chooses between an UPDATE of the stored set and an
    // INSERT of a new one, and breakIt installs the trigger that stops that statement.
    struct Case {
        const char* name;
        bool edit;
        std::function<void(platform::Database&)> breakIt;
        // Whether the database itself reports an error. RAISE(ABORT) makes the statement fail, so
        // a database message comes first; RAISE(IGNORE) skips the row without an error, so the
        // save can notice only that no row was changed.
        bool databaseReport;
    } cases[] = {
        {"insert refused", false,
         [](platform::Database& d) { d.SQLExecute("CREATE TRIGGER no_insert BEFORE INSERT ON Setup BEGIN SELECT RAISE(ABORT, 'full'); END"); }, true},
        {"update refused", true,
         [](platform::Database& d) { d.SQLExecute("CREATE TRIGGER no_update BEFORE UPDATE ON Setup BEGIN SELECT RAISE(ABORT, 'locked'); END"); }, true},
        {"set deleted while editing", true,
         [](platform::Database& d) { d.SQLExecute("CREATE TEMP TRIGGER hide_it BEFORE UPDATE ON Setup BEGIN SELECT RAISE(IGNORE); END"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxScript::clear();
        Items::UpdatePrefs = c.edit;
        Items::GetSettingsID = id;
        class PrefsWindow& w = PrefsWindow();
        w.SettingsNameText->setText("Typed name");
        w.GridSlider->setValue(5);
        // The trigger is made after the window is open and filled, so opening is not affected and
        // only the save meets it.
        c.breakIt(db());
        // The trigger is committed on its own, so that a rollback during the save could not remove
        // it along with the failed write.
        ASSERT_TRUE(db().Commit());
        save(w);
        // The same window must still be open, not a new one: a new one would have lost the typed
        // name and the grid value checked next.
        ASSERT_EQ(PrefsWindowIfOpen(), &w);
        EXPECT_EQ(w.SettingsNameText->Text(), "Typed name");
        EXPECT_EQ(w.GridSlider->Value(), 5);
        const std::vector<std::string> shown = MessageBoxScript::shownTexts();
        ASSERT_EQ(shown.size(), c.databaseReport ? 2u : 1u);
        // rfind with position 0 tests only the start of the text, so this means "begins with".
        if (c.databaseReport) EXPECT_EQ(shown[0].rfind("Database Error: ", 0), 0u);
        EXPECT_EQ(shown.back(), "something went wrong. No items added");
        EXPECT_EQ(table(), before);
        // The window is still open after a failed save. It is closed by hand so that the next case
        // gets a fresh one with its own edit mode.
        w.Close();
        testsupport::runEventsFor(1);
        // A case installs just one of the three, hence IF EXISTS. A trigger left behind would also
        // stop the next case's write.
        for (const char* trigger : {"no_insert", "no_update", "hide_it"})
            db().SQLExecute(std::string("DROP TRIGGER IF EXISTS ") + trigger);
        ASSERT_TRUE(db().Commit());
    }
    // A row that was deleted meanwhile.
    Items::UpdatePrefs = true;
    // GetSettingsID still holds the stored set's ID from the loop, so the window opens on a row
    // that exists; it is deleted only afterwards, and the UPDATE then finds nothing to change.
    class PrefsWindow& w = PrefsWindow();
    ASSERT_TRUE(db().SQLExecute("DELETE FROM Setup"));
    ASSERT_TRUE(db().Commit());
    MessageBoxScript::clear();
    save(w);
    EXPECT_EQ(PrefsWindowIfOpen(), &w);
    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"something went wrong. No items added"});
    EXPECT_TRUE(table().empty());
}

// Another copy of the program deletes or renames the set while the editor (or the wizard) has it
// open. SQLite gives a deleted set's ID to the next new set, so a save by ID alone would replace
// the other program's set with this one.
TEST_F(LoadSaveTest, ASetDeletedOrRenamedByAnotherProgramMeanwhileIsNeverReplaced)
{
    // One interference by the other program. It happens between opening the window and saving it.
    struct Case {
        const char* what;
        bool wizard;
        // What the other program does to set "Mine", given its ID, through a connection of its own.
        std::function<void(platform::Database&, const std::string&)> meanwhile;
    } cases[] = {
        {"deleted, and its ID taken by a new set", false,
         [](platform::Database& other, const std::string& id) {
             ASSERT_TRUE(other.SQLExecute("DELETE FROM Setup WHERE ID = ?", {platform::SqlValue(id)}));
             SettingsRow theirs;
             theirs.SettingsName = "Theirs";
             theirs.Columns = 7;
             ASSERT_TRUE(insertSettingsRow(other, theirs));
             // The premise of the case. "Mine" has the highest ID, and SQLite gives a new row the
             // highest ID plus one: with First at 1 and Mine at 2, deleting Mine makes the next
             // insert 2 again.
             ASSERT_EQ(std::to_string(other.LastRowID()), id) << "SQLite did not hand the freed ID on";
         }},
        {"renamed", false,
         [](platform::Database& other, const std::string& id) {
             // The ID still names the same row here, so only a check of the name the set had when
             // it was opened can notice the change.
             ASSERT_TRUE(other.SQLExecute("UPDATE Setup SET SettingsName = 'Renamed' WHERE ID = ?", {platform::SqlValue(id)}));
         }},
        {"deleted, and its ID taken by a new set, in the wizard", true,
         [](platform::Database& other, const std::string& id) {
             ASSERT_TRUE(other.SQLExecute("DELETE FROM Setup WHERE ID = ?", {platform::SqlValue(id)}));
             ASSERT_TRUE(other.SQLExecute("INSERT INTO Setup (SettingsName) VALUES ('Theirs')"));
             ASSERT_EQ(std::to_string(other.LastRowID()), id);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table, so that "Mine", stored second, is the row with the
        // highest ID.
        ASSERT_TRUE(db().SQLExecute("DELETE FROM Setup"));
        ASSERT_TRUE(db().Commit());
        Items::UpdatePrefs = false;
        for (const char* name : {"First", "Mine"}) {
            class PrefsWindow& w = PrefsWindow();
            w.SettingsNameText->setText(name);
            save(w);
        }
        ASSERT_EQ(table().size(), 2u);
        const std::string id = lastId();
        MessageBoxScript::clear();
        Items::UpdatePrefs = true;
        Items::GetSettingsID = id;
        // Editor and wizard share the SettingsForm controls, so the checks below are written once.
        // The QWidget pointer is kept beside it for the visibility check.
        SettingsForm* form = nullptr;
        QWidget* window = nullptr;
        if (c.wizard) {
            class WizardWindow& w = WizardWindow();
            form = &w;
            window = &w;
        } else {
            class PrefsWindow& w = PrefsWindow();
            form = &w;
            window = &w;
        }
        ASSERT_EQ(form->SettingsNameText->Text(), "Mine");
        form->GridSlider->setValue(5);

        // A second connection to the same file plays the other program; the editor's connection
        // sees its work only once it is committed.
        platform::Database other(db().DatabaseFile());
        ASSERT_TRUE(other.Connect());
        c.meanwhile(other, id);
        ASSERT_TRUE(other.Commit());
        other.Close();
        // Taken after the other program's commit, so "unchanged" below means that its set is
        // intact, not that the old one is back.
        const std::vector<std::string> before = table();

        // Called on the form directly, because this one call serves both kinds of window.
        form->saveButtonReleased();
        testsupport::runEventsFor(1);
        EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"something went wrong. No items added"});
        EXPECT_TRUE(window->isVisible()) << "the window stays open with its input";
        EXPECT_EQ(form->SettingsNameText->Text(), "Mine");
        EXPECT_EQ(form->GridSlider->Value(), 5);
        EXPECT_EQ(table(), before);
        // Only one of the two windows was opened in this case; the other call returns null and is
        // skipped.
        if (auto* w = WizardWindowIfOpen()) w->Close();
        if (auto* w = PrefsWindowIfOpen()) w->Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(LoadSaveTest, ATakenNameIsRefusedOnlyForANewSet)
{
    {
        class PrefsWindow& w = PrefsWindow();
        w.SettingsNameText->setText("Stage");
        save(w);
    }
    // The first window closed on its save, so this is a new editor, again for a new set, with a
    // name the table already holds.
    class PrefsWindow& w = PrefsWindow();
    w.SettingsNameText->setText("Stage");
    save(w);
    EXPECT_EQ(PrefsWindowIfOpen(), &w);
    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"Settings Name is already taken.\nPlease use a different name."});
    EXPECT_EQ(table().size(), 1u);
    // The refused window is still open and is used again. "stage" is accepted beside "Stage", so
    // names are compared with regard to case.
    w.SettingsNameText->setText("stage");
    save(w);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    EXPECT_EQ(table().size(), 2u);
}

TEST_F(LoadSaveTest, TheFontIsKeptByName)
{
    const int n = static_cast<int>(fonts.size());
    // Each row is stored with a font name and a menu row that may disagree. "shown" is the text
    // expected in the menu, and the name expected after a save.
    struct Case { const char* what; std::string font; int storedRow; std::string shown; } cases[] = {
        {"font no longer installed", "No Such Font Family", 3, "No Such Font Family"},
        {"font's row has moved", fonts[1], 4, fonts[1]},
        {"row beyond the list", fonts[2], 5 * n + 40, fonts[2]},
        {"row on a separator", fonts[2], 1, fonts[2]},
        {"row still right", fonts[2], 3, fonts[2]},
        {"no font chosen", "Select Font...", 0, "Select Font..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRow row;
        row.SettingsName = c.what;
        row.Font = c.font;
        row.FontSelectionVal = c.storedRow;
        // Inserted directly, because the editor itself would not store a row number that
        // contradicts its menu.
        ASSERT_TRUE(insertSettingsRow(db(), row));
        ASSERT_TRUE(db().Commit());
        const std::string id = lastId();
        class PrefsWindow& w = openStored(id);
        // The name wins over the row, and a font that is not installed is still shown under its
        // name, so that opening and saving a set does not change its font.
        EXPECT_EQ(w.FontMenu->Text(), c.shown);
        save(w);
        ASSERT_EQ(PrefsWindowIfOpen(), nullptr);
        EXPECT_EQ(readSettingsRow(db(), id)->Font, c.shown);
    }
}

TEST_F(LoadSaveTest, LoadingRunsThePagesRules)
{
    // "stored" changes a default row before it is inserted, and "check" looks at the window opened
    // on it. The values conflict on purpose: 3 columns with shrink 25 and 7 stored rows must open
    // with 2 rows, the editor's own result.
    struct Case {
        const char* what;
        std::function<void(SettingsRow&)> stored;
        std::function<void(class PrefsWindow&)> check;
    } cases[] = {
        {"Maximize Height clears header and shadow",
         [](SettingsRow& r) { r.Columns = 1; r.MaxLandscape = true; r.Header = 120; r.DropShadow = true; },
         [](class PrefsWindow& w) {
             // The stored 120 is overruled because MaxLandscape is on; the load has to apply the
             // page's rules and not just copy columns into controls.
             EXPECT_EQ(w.HeaderSpaceText->Text(), "0");
             EXPECT_FALSE(w.DropShadowCheckBox->Value());
             EXPECT_TRUE(w.LandscapeFillCheckbox->isEnabled());
         }},
        {"Landscape Fill sets the shrink to 0",
         [](SettingsRow& r) { r.Columns = 1; r.Shrink = 30; r.MaxLandscape = true; r.LandscapeFill = true; },
         [](class PrefsWindow& w) {
             // The stored 30 becomes 0 and the slider is locked, so the control and TotalShrink
             // must agree on 0.
             EXPECT_EQ(w.ShrinkSlider->Value(), 0);
             EXPECT_FALSE(w.ShrinkSlider->isEnabled());
             EXPECT_EQ(w.TotalShrink, 0);
         }},
        {"stored rows give way to the preview's",
         [](SettingsRow& r) { r.Columns = 3; r.Shrink = 25; r.Rows = 7; },
         [](class PrefsWindow& w) { EXPECT_EQ(w.TotalRows, 2); EXPECT_EQ(w.TotalColumns, 3); }},
        {"stored rows give way even when the sliders do not move",
         [](SettingsRow& r) { r.Columns = 1; r.Shrink = 0; r.Rows = 4; },
         [](class PrefsWindow& w) { EXPECT_EQ(w.TotalRows, 1); }},
        {"file names on enable the caption controls",
         [](SettingsRow& r) { r.FileName = true; r.Suffix = true; r.CyanVal = 25; },
         [](class PrefsWindow& w) {
             EXPECT_TRUE(w.ShowSuffixCheckBox->Value());
             EXPECT_TRUE(w.ColorGroup->isEnabled());
             EXPECT_EQ(w.CyanSlider->Value(), 25);
             EXPECT_EQ(w.RedField->Text(), "25");
         }},
        {"empty background with a name shows Not Set",
         [](SettingsRow& r) { r.BGName = "gone.jpg"; r.HoldingName = "Not Set"; },
         [](class PrefsWindow& w) {
             EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
             // The label goes by the picture bytes, which are empty, while the stored name is
             // still kept in BackgroundName.
             EXPECT_EQ(w.BackgroundName, "gone.jpg");
             EXPECT_TRUE(w.PageBGRemoveBtn->isHidden());
             EXPECT_EQ(w.HoldingImageText->Text(), "Not Set");
         }},
        {"pictures without their names",
         [](SettingsRow& r) {
             // Only the bytes are stored; both name columns stay at their defaults.
             r.Background = fixtures::makeJpeg(fixtures::flat(40, 30, Qt::blue)).toStdString();
             r.HoldingImage = fixtures::makeJpeg(fixtures::flat(30, 40, Qt::red)).toStdString();
         },
         [](class PrefsWindow& w) {
             // The opening names an unnamed background "Not Set"; it has no such rule for the holding picture.
             EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
             EXPECT_TRUE(w.BackgroundName.empty());
             EXPECT_EQ(w.HoldingImageText->Text(), "");
             for (platform::Canvas* canvas : {w.PageBackgroundCanvas, w.HoldingImageCanvas})
                 EXPECT_EQ(canvas->Backdrop().width(), 55) << canvas->Name();
             // Removal is offered because there are bytes, whether or not the picture has a name.
             EXPECT_FALSE(w.PageBGRemoveBtn->isHidden());
             EXPECT_FALSE(w.HoldingImageRemoveBtn->isHidden());
         }},
        {"hidden output options are never loaded",
         [](SettingsRow& r) { r.Thumbnail = r.ThumbnailFolder = r.ThumbnailDovecrane = true; },
         [](class PrefsWindow& w) {
             // The row holds true for all three, so an unchecked box shows that the load passes
             // over these columns.
             EXPECT_FALSE(w.ThumbSelectCheckBox->Value());
             EXPECT_FALSE(w.FolderCheckBox->Value());
             EXPECT_FALSE(w.DovecraneCheckBox->Value());
             EXPECT_FALSE(w.FolderCheckBox->isEnabled());
         }},
        {"damaged picture bytes still offer their removal",
         [](SettingsRow& r) { r.Background = std::string("\xFF\xD8 broken", 9); r.BGName = "broken.jpg"; },
         [](class PrefsWindow& w) {
             // The bytes begin like a JPEG but are no picture. The button depends on bytes being
             // stored, not on their being readable, so the user can still get rid of them.
             EXPECT_FALSE(w.PageBGRemoveBtn->isHidden());
             EXPECT_EQ(w.PageBackgroundText->Text(), "broken.jpg");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRow row;
        row.SettingsName = c.what;
        c.stored(row);
        ASSERT_TRUE(insertSettingsRow(db(), row));
        ASSERT_TRUE(db().Commit());
        c.check(openStored(lastId()));
        // PrefsWindow() returns the window openStored has just opened; closing it lets the next
        // case load its own row.
        PrefsWindow().Close();
        testsupport::runEventsFor(1);
    }
}

// An ID that names no stored set, or none at all: the editor opens as for a new set.
TEST_F(LoadSaveTest, ASetThatIsGoneOpensAsANewOne)
{
    // A number without a row, an empty ID and a text that is no number must all end the same way,
    // without a message box.
    for (const char* id : {"999", "", "abc"}) {
        SCOPED_TRACE(std::string("ID \"") + id + "\"");
        class PrefsWindow& w = openStored(id);
        // The name a new set is offered while the table is empty, as in the test of an untouched
        // set.
        EXPECT_EQ(w.SettingsNameText->Text(), "Settings 1");
        EXPECT_EQ(w.ShrinkSlider->Value(), 0);
        EXPECT_EQ(w.GridSlider->Value(), 1);
        EXPECT_EQ(w.HeaderSpaceText->Text(), "0");
        EXPECT_EQ(w.FontSizeField->Text(), "24");
        EXPECT_TRUE(w.TextBackingCheck->Value());
        EXPECT_EQ(w.CyanSlider->Value() + w.MagentaSlider->Value() + w.YellowSlider->Value(), 0);
        EXPECT_FALSE(w.BoldBtn->Value() || w.UnderlineBtn->Value() || w.ItalicBtn->Value());
        EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
        EXPECT_EQ(w.HoldingImageText->Text(), "Not Set");
        EXPECT_EQ(w.FontMenu->ListIndex(), 0);
        EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
        w.Close();
        testsupport::runEventsFor(1);
    }
}

// Removed pictures are saved as none; the hidden output options go back to off at every save.
TEST_F(LoadSaveTest, RemovedPicturesAndHiddenOptionsAreSavedAsNone)
{
    SettingsRow stored;
    stored.SettingsName = "With pictures";
    stored.Background = fixtures::makeJpeg(fixtures::flat(40, 30, Qt::blue)).toStdString();
    stored.BGName = "stage.jpg";
    stored.HoldingImage = fixtures::makeJpeg(fixtures::flat(30, 40, Qt::red)).toStdString();
    stored.HoldingName = "hold.jpg";
    // Set to true in the stored row, so that false after the save proves the columns were written
    // and not just left alone.
    stored.Thumbnail = stored.ThumbnailFolder = stored.ThumbnailDovecrane = true;
    ASSERT_TRUE(insertSettingsRow(db(), stored));
    ASSERT_TRUE(db().Commit());
    const std::string id = lastId();

    class PrefsWindow& w = openStored(id);
    w.PageBGRemoveBtn_MouseUp();
    w.HoldingImageRemoveBtn_MouseUp();
    save(w);
    ASSERT_EQ(PrefsWindowIfOpen(), nullptr);
    const std::optional<SettingsRow> r = readSettingsRow(db(), id);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Background.empty());
    // The two removals differ in what they store: the background's name becomes empty, the holding
    // picture's becomes "Not Set". Opened again, both labels read "Not Set".
    EXPECT_TRUE(r->BGName.empty());
    EXPECT_TRUE(r->HoldingImage.empty());
    EXPECT_EQ(r->HoldingName, "Not Set");
    EXPECT_FALSE(r->Thumbnail || r->ThumbnailFolder || r->ThumbnailDovecrane);

    class PrefsWindow& again = openStored(id);
    EXPECT_EQ(again.PageBackgroundText->Text(), "Not Set");
    EXPECT_EQ(again.HoldingImageText->Text(), "Not Set");
    EXPECT_TRUE(again.PageBGRemoveBtn->isHidden());
    EXPECT_TRUE(again.HoldingImageRemoveBtn->isHidden());
    EXPECT_TRUE(again.PageBackgroundCanvas->Backdrop().isNull());
}

// The colour is saved from the sliders: a number typed into a colour field and never committed
// (no Return, no Enter, no loss of focus) is not saved.
TEST_F(LoadSaveTest, ColourNumbersTypedButNeverCommittedAreNotSaved)
{
    class PrefsWindow& w = PrefsWindow();
    // File names are switched on so that the caption controls are enabled and the colour sliders
    // are in use.
    w.ShowNameCheckBox->setValue(true);
    w.FontMenu->setListIndex(fontRow(w, fonts[1]));
    w.MagentaSlider->setValue(35);
    // setText only changes the text and commits nothing, so the cyan slider stays at 0 and the
    // magenta slider at 35.
    w.RedField->setText("77");
    w.GreenField->setText("12");
    save(w);
    ASSERT_EQ(PrefsWindowIfOpen(), nullptr);
    const std::optional<SettingsRow> r = readSettingsRow(db(), lastId());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CyanVal, 0);
    // The slider's 35 is stored, not the 12 that GreenField shows.
    EXPECT_EQ(r->MagentaVal, 35);
}

TEST_F(LoadSaveTest, AlignmentIsReadWhateverItsCase)
{
    // "stored" is the column's text and "kept" what the editor makes of it: "LEFT" becomes "Left"
    // and an empty text becomes "Center". An unknown word such as "Justify" is kept as it is,
    // while the centre button is the one shown on.
    struct Case { const char* stored; const char* kept; bool left, center, right; } cases[] = {
        {"", "Center", false, true, false},        {"Center", "Center", false, true, false},
        {"right", "Right", false, false, true},    {"LEFT", "Left", true, false, false},
        {"Justify", "Justify", false, true, false},
    };
    for (const Case& c : cases) {
        SettingsRow row;
        row.SettingsName = c.stored;
        row.TextAlign = c.stored;
        ASSERT_TRUE(insertSettingsRow(db(), row));
        ASSERT_TRUE(db().Commit());
        const std::string id = lastId();
        class PrefsWindow& w = openStored(id);
        EXPECT_EQ(w.TextAlignVal, c.kept) << c.stored;
        EXPECT_EQ(w.AlignLeftBtn->Value(), c.left) << c.stored;
        EXPECT_EQ(w.AlignCenterBtn->Value(), c.center) << c.stored;
        EXPECT_EQ(w.AlignRightBtn->Value(), c.right) << c.stored;
        // A button that is on shows its on icon, one that is off its plain icon.
        EXPECT_TRUE(samePicture(w.AlignLeftBtn->Icon(), projectPicture(c.left ? "left_align_on_icon" : "left_align_icon")))
            << c.stored;
        EXPECT_TRUE(samePicture(w.AlignCenterBtn->Icon(),
                                projectPicture(c.center ? "center_align_on_icon" : "center_align_icon")))
            << c.stored;
        EXPECT_TRUE(samePicture(w.AlignRightBtn->Icon(), projectPicture(c.right ? "right_align_on_icon" : "right_align_icon")))
            << c.stored;
        save(w);
        // The save writes the kept form, so "right" in the table turns into "Right" once the set
        // has been opened and saved.
        EXPECT_EQ(readSettingsRow(db(), id)->TextAlign, c.kept) << c.stored;
    }
}

TEST_F(LoadSaveTest, TypedNumbersAreSavedByTheirLeadingNumberWithinTheirRange)
{
    // Header and size are read up to the first character that is not part of a whole number: "25
    // abc" gives 25 and "36.7" gives 36. Text without a number counts as 0, and the size is then
    // held within 5 to 300, so "" and "3" both give 5 and "500" gives 300.
    struct Case { const char* header; const char* size; int savedHeader; int savedSize; } cases[] = {
        {"25 abc", "500", 25, 300}, {"", "", 0, 5}, {"abc", "3", 0, 5}, {"1500", "36.7", 1500, 36},
    };
    int i = 0;
    for (const Case& c : cases) {
        class PrefsWindow& w = PrefsWindow();
        // The counter keeps the names apart, because a new set with a taken name would be refused
        // and nothing would be stored.
        w.SettingsNameText->setText("Typed " + std::to_string(i++));
        w.HeaderSpaceText->setText(c.header);
        w.FontSizeField->setText(c.size);
        save(w);
        const std::optional<SettingsRow> r = readSettingsRow(db(), lastId());
        EXPECT_EQ(r->Header, c.savedHeader) << c.header;
        EXPECT_EQ(r->Fontsize, c.savedSize) << c.size;
    }
}

// The header space and the caption size come back into their fields as the text stored, in the
// editor and in the wizard alike; only a save reads their numbers.
TEST_F(LoadSaveTest, StoredHeaderAndSizeAreShownAsTheirText)
{
    // The values go in as text, as numbers and as NULL, to show that a field takes whatever the
    // column holds; NULL shows as an empty field, not as 0.
    struct Case { platform::SqlValue header, size; const char* headerShown; const char* sizeShown; } cases[] = {
        {"25 px", "18 pt", "25 px", "18 pt"},
        {"", "", "", ""},
        {120, 36, "120", "36"},
        {platform::SqlValue(), platform::SqlValue(), "", ""},
    };
    for (const Case& c : cases) {
        SettingsRow row;
        row.SettingsName = std::string("Stored ") + c.headerShown;
        ASSERT_TRUE(insertSettingsRow(db(), row));
        const std::string id = lastId();
        // The row is inserted first and these two columns are then overwritten by SQL, which can
        // put text like "25 px" where SettingsRow works with numbers.
        ASSERT_TRUE(db().SQLExecute("UPDATE Setup SET Header = ?, FontSize = ? WHERE ID = ?", {c.header, c.size, id}));
        ASSERT_TRUE(db().Commit());
        for (bool wizard : {false, true}) {
            SCOPED_TRACE(std::string(wizard ? "wizard, " : "editor, ") + "header \"" + c.headerShown + "\"");
            Items::UpdatePrefs = true;
            Items::GetSettingsID = id;
            // The cast gives both branches the common SettingsForm type, since the two window
            // classes differ; f then refers to whichever window was opened.
            SettingsForm& f = wizard ? static_cast<SettingsForm&>(WizardWindow()) : PrefsWindow();
            EXPECT_EQ(f.HeaderSpaceText->Text(), c.headerShown);
            EXPECT_EQ(f.FontSizeField->Text(), c.sizeShown);
            // Closed without saving, so the second window finds the stored texts as the first one
            // did; a save would replace them with their numbers.
            if (wizard) WizardWindow().Close();
            else PrefsWindow().Close();
            testsupport::runEventsFor(1);
        }
    }
}

}
