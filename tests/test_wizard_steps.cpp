/*
 * Drives the settings wizard through its own controls and reads back the Setup rows it stores,
 * often beside those the editor stores. A Choices value is applied by the choose helpers to a
 * SettingsForm, the base both windows share, so one table can feed both. The build helpers then
 * name and save the set, and rowNamed fetches it from the database. File dialogs and message boxes
 * run from scripts: an answer is queued before the click that needs it, and the texts shown are
 * read afterwards. The wizard's steps are walked in order with its four next buttons.
 */
#include <QAbstractItemView>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "editor/KeyboardWindow.h"
#include "editor/PrefsWindow.h"
#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Database.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PagePanel.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "support/JpegFixtures.h"
#include "support/EditorFixture.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

using platform::BoxAnswer;
using platform::MessageBoxScript;
using platform::OpenDialogScript;

namespace {

// The accessors hide their classes' names.
using Wizard = class WizardWindow;
using Editor = class PrefsWindow;

// One set of choices, as a user makes them on the wizard's steps or the editor's tabs.
struct Choices {
    // The defaults describe a new set left as it opens, so a case names just what it changes.
    // Designated initializers must follow the order of these members.
    const char* label;
    int grid = 1;
    int shrink = 0;
    bool maximizeHeight = false;
    bool landscapeFill = false;
    std::string header;            // typed; empty leaves the field alone
    bool dropShadow = false;
    bool feature = false;
    bool background = false;       // pick the background file
    bool holding = false;          // pick the holding file
    bool fileNames = false;
    bool noExtension = false;
    // Values for the three colour sliders, set in each case, zero included.
    int cyan = 0, magenta = 0, yellow = 0;
    int fontRow = 0;               // row of the font list; 0 leaves "Select Font..."
    std::string size;              // typed; empty leaves "24"
    bool bold = false, underline = false, italic = false;
    // True because a new set starts with the backing on; a case has to say false to turn it off.
    bool backing = true;
};

// Gives each test two picture files to pick and the helpers that fill in, save and read back a
// set.
class WizardSteps : public testsupport::EditorStoreTest {
protected:
    void SetUp() override
    {
        EditorStoreTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the files are written.
        if (HasFatalFailure()) return;
        backgroundFile = dir.filePath("stage.jpg");
        ASSERT_TRUE(fixtures::writeFile(backgroundFile, fixtures::makeJpeg(fixtures::quadrants(160, 90, Qt::red, Qt::green, Qt::blue, Qt::white))));
        holdingFile = dir.filePath("hold.jpeg");
        // A second file with its own name, shape and suffix, so that a mix-up of background and
        // holding picture shows.
        ASSERT_TRUE(fixtures::writeFile(holdingFile, fixtures::makeJpeg(fixtures::flat(60, 80, QColor(10, 20, 30)))));
    }

    // Dereferences the shared database pointer without a check, so the database must have been
    // opened first.
    platform::Database& db() { return *PrefsModule::PelSettingsDB; }

    // Returns -1 when the query fails, so that a failure cannot pass for an empty table in a test
    // that expects 0. Fields are numbered from 1.
    int setCount()
    {
        auto rs = db().SQLSelect("SELECT count(*) FROM Setup");
        return rs && !rs->Eof() ? static_cast<int>(rs->IdxField(1).IntegerValue()) : -1;
    }

    // Looks up the ID by name and then reads the whole row by that ID. The result is empty if no
    // set has the name; if several share it, the first one returned is taken, so after a rename to
    // a used name the row must be read by ID instead.
    std::optional<SettingsRow> rowNamed(const std::string& name)
    {
        auto rs = db().SQLSelect("SELECT ID FROM Setup WHERE SettingsName = ?", {name});
        if (!rs || rs->Eof()) return std::nullopt;
        return readSettingsRow(db(), rs->IdxField(1).StringValue());
    }

    // Sends a real press and release, which the picture and Save buttons act on; Push() on Save
    // does nothing. The short run of events afterwards lets a window that closes itself finish.
    static void click(QWidget* w)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(4, 4));
        testsupport::runEventsFor(1);
    }

    // The choices that belong on each page, applied to whichever window shows them.
    void chooseLayout(SettingsForm& f, const Choices& c)
    {
        // The order counts. More than one picture per row disables "Maximize Height", so the grid
        // comes first; filling the screen sets the shrink to 0 and locks its slider, so the shrink
        // comes before the boxes. A shrink of 30 followed by landscapeFill therefore ends as 0.
        f.GridSlider->setValue(c.grid);
        f.ShrinkSlider->setValue(c.shrink);
        if (c.maximizeHeight) f.MaxLandscapeCheckBox->setValue(true);
        if (c.landscapeFill) f.LandscapeFillCheckbox->setValue(true);
    }
    void chooseBackgrounds(SettingsForm& f, const Choices& c)
    {
        // Locked by "Maximize Height", these take nothing.
        if (!c.header.empty() && f.HeaderSpaceText->isEnabled()) f.HeaderSpaceText->setText(c.header);
        // Setting a value from code would get past a disabled control, so the lock is tested here
        // as it would stop a user.
        if (c.dropShadow && f.DropShadowCheckBox->isEnabled()) f.DropShadowCheckBox->setValue(true);
        if (c.feature) f.FeatureImage->setValue(true);
        if (c.background) {
            // The click opens the dialog at once, so the answer has to be in the queue already.
            OpenDialogScript::queue(backgroundFile.toStdString());
            click(f.BGBtn);
        }
        if (c.holding) {
            OpenDialogScript::queue(holdingFile.toStdString());
            click(f.HoldingImageBtn);
        }
    }
    void chooseText(SettingsForm& f, const Choices& c)
    {
        // Comes first because the extension box and the font and colour groups are disabled until
        // file names are shown.
        if (c.fileNames) f.ShowNameCheckBox->setValue(true);
        if (c.noExtension) f.ShowSuffixCheckBox->setValue(true);
        f.CyanSlider->setValue(c.cyan);
        f.MagentaSlider->setValue(c.magenta);
        f.YellowSlider->setValue(c.yellow);
        if (c.fontRow) f.FontMenu->setListIndex(c.fontRow);
        if (!c.size.empty()) {
            // Setting the text moves no focus, so the handler that takes over a typed size is
            // called directly.
            f.FontSizeField->setText(c.size);
            f.FontSizeField_LostFocus();
        }
        // The first entry names std::pair and the other two take their type from it. The buttons
        // are pushed just where the style is wanted, which relies on a new set opening with them
        // off.
        for (auto [button, on] : {std::pair{f.BoldBtn, c.bold}, {f.UnderlineBtn, c.underline}, {f.ItalicBtn, c.italic}})
            if (on) button->Push();
        // Set in both directions, unlike the boxes above, because it starts checked.
        f.TextBackingCheck->setValue(c.backing);
    }

    // Walks the wizard through its four steps with these choices and presses Save.
    void buildInWizard(const Choices& c, const std::string& name)
    {
        // Each next button belongs to one step, so the pushes must keep this order. The name is
        // typed on the last page, after the default has been filled in, and Save gets a mouse
        // click because it ignores Push().
        Wizard& w = WizardWindow();
        w.PushButton3->Push();
        chooseLayout(w, c);
        w.PushButton4->Push();
        chooseBackgrounds(w, c);
        w.PushButton5->Push();
        chooseText(w, c);
        w.PushButton6->Push();
        w.SettingsNameText->setText(name);
        click(w.PushButton16);
    }

    void buildInEditor(const Choices& c, const std::string& name)
    {
        // The same helpers in the same order as for the wizard, so that a difference between the
        // rows comes from the windows. There are no steps to walk here.
        Editor& e = PrefsWindow();
        chooseLayout(e, c);
        chooseBackgrounds(e, c);
        chooseText(e, c);
        e.SettingsNameText->setText(name);
        click(e.PushButton1);
    }

    // Full paths, as the dialog returns them; the stored row is expected to hold just the file
    // name, such as "stage.jpg".
    QString backgroundFile, holdingFile;
};

// The wizard's save writes the very row the editor writes for the same choices.
TEST_F(WizardSteps, ASetBuiltThroughTheFourStepsIsTheRowTheEditorWrites)
{
    const std::vector<std::string> fonts = platform::installedFonts();
    // Menu row 3 is expected below to be stored as fonts[2], so at least three names are needed.
    ASSERT_GE(fonts.size(), 3u);
    const int fontRow = 3;   // the second installed font listed
    // The cases cover an untouched set, nearly every option at once, the locks of "Maximize
    // Height", and a grid of 10, the highest the wizard's slider takes. For the typed size "400"
    // the test asks just that both windows store the same.
    const Choices table[] = {
        {.label = "untouched"},
        {.label = "grid, pictures, captions", .grid = 5, .shrink = 20, .header = "120", .dropShadow = true,
         .feature = true, .background = true, .holding = true, .fileNames = true, .noExtension = true, .cyan = 35,
         .magenta = 100, .yellow = 7, .fontRow = fontRow, .size = "48", .bold = true, .italic = true,
         .backing = false},
        {.label = "one-up filling the screen", .shrink = 30, .maximizeHeight = true, .landscapeFill = true,
         .header = "80", .dropShadow = true, .holding = true, .underline = true},
        {.label = "ten per row at half shrink", .grid = 10, .shrink = 50, .fileNames = true, .fontRow = fontRow,
         .size = "400"},
    };
    for (const Choices& c : table) {
        SCOPED_TRACE(c.label);
        const std::string wizardName = std::string("wizard ") + c.label;
        const std::string editorName = std::string("editor ") + c.label;
        buildInWizard(c, wizardName);
        // A saved wizard closes itself, while a refused one stays open; the last message box then
        // tells why.
        ASSERT_EQ(WizardWindowIfOpen(), nullptr) << (MessageBoxScript::shownTexts().empty() ? "" : MessageBoxScript::shownTexts().back());
        buildInEditor(c, editorName);
        ASSERT_EQ(PrefsWindowIfOpen(), nullptr);

        std::optional<SettingsRow> fromWizard = rowNamed(wizardName);
        std::optional<SettingsRow> fromEditor = rowNamed(editorName);
        ASSERT_TRUE(fromWizard && fromEditor);
        // The ID and the name must differ between two stored rows, so they are blanked and the
        // comparison covers the remaining fields.
        fromWizard->ID = fromEditor->ID = 0;
        fromWizard->SettingsName = fromEditor->SettingsName = "";
        EXPECT_EQ(*fromWizard, *fromEditor);
    }
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    // The second case as stored, seen from the show's side.
    const std::optional<SettingsRow> r = rowNamed("wizard grid, pictures, captions");
    ASSERT_TRUE(r);
    // Checks actual values as well, since two windows that shared a mistake would still agree with
    // each other.
    EXPECT_EQ(r->Columns, 5);
    EXPECT_EQ(r->Rows, 3);
    EXPECT_EQ(r->Shrink, 20);
    EXPECT_EQ(r->BGName, "stage.jpg");
    EXPECT_EQ(r->HoldingName, "hold.jpeg");
    EXPECT_EQ(r->Font, fonts[2]);
    EXPECT_EQ(r->TextAlign, "");
    const std::optional<SettingsRow> filled = rowNamed("wizard one-up filling the screen");
    ASSERT_TRUE(filled);
    // This case asked for shrink 30, header "80" and a shadow. Filling the screen took the shrink
    // to 0, and "Maximize Height" locked the header and the shadow before the helper reached them,
    // so they kept 0 and off.
    EXPECT_TRUE(filled->MaxLandscape && filled->LandscapeFill);
    EXPECT_EQ(filled->Shrink, 0);
    EXPECT_EQ(filled->Header, 0);
    EXPECT_FALSE(filled->DropShadow);
}

// Each installed font's name is shown whole in the font menu of both windows: in its list, and
// in the closed menu once chosen (made smaller when it is too wide for the menu, and only then).
TEST_F(WizardSteps, EveryFontNameIsShownWholeInTheFontMenu)
{
    Wizard& wizard = WizardWindow();
    // Three pushes lead to the text step, where the font menu is.
    for (platform::PushButton* next : {wizard.PushButton3, wizard.PushButton4, wizard.PushButton5}) next->Push();
    wizard.ShowNameCheckBox->setValue(true);
    Editor& editor = PrefsWindow();
    editor.ShowNameCheckBox->setValue(true);
    bool someShrunk = false;
    // The casts to the shared base give the list a single element type.
    for (SettingsForm* form : {static_cast<SettingsForm*>(&wizard), static_cast<SettingsForm*>(&editor)}) {
        platform::PopupMenu& menu = *form->FontMenu;
        menu.window()->show();
        testsupport::runEventsFor(20);
        // The pixel size the font really resolves to, kept to compare with the size shown after
        // each choice.
        const int ownSize = QFontInfo(menu.font()).pixelSize();
        // The list is opened once so that it is laid out and its width is the real one; it can be
        // closed again before the names are measured.
        menu.showPopup();
        testsupport::runEventsFor(20);
        const int listWidth = menu.view()->viewport()->width();
        menu.hidePopup();
        for (int row = 0; row < menu.RowCount(); ++row) {
            // A separator has no font name to measure and cannot stand for a choice.
            if (menu.IsSeparator(row)) continue;
            const std::string name = menu.RowText(row);
            SCOPED_TRACE(name + " in " + menu.window()->windowTitle().toStdString());
            // The list draws with its own font, so its own metrics are used and not those of the
            // closed menu.
            EXPECT_LE(menu.view()->fontMetrics().horizontalAdvance(platform::qs(name)), listWidth) << "the list cuts it";
            menu.setListIndex(row);
            const QFont shown = menu.shownFont();
            const int width = QFontMetrics(shown).horizontalAdvance(platform::qs(name));
            EXPECT_LE(width, menu.textPlace().width()) << "the closed menu cuts it";
            // Measures the name in the menu's normal font to decide which case applies: if it
            // fits, the size must be unchanged; if not, the width check above has already shown
            // that the smaller font fits.
            if (QFontMetrics(menu.font()).horizontalAdvance(platform::qs(name)) <= menu.textPlace().width())
                EXPECT_EQ(QFontInfo(shown).pixelSize(), ownSize) << "a name that fits keeps the menu's size";
            else
                someShrunk = true;
        }
    }
    // Without this the test could pass on a machine where no name is too wide, leaving the
    // shrinking untried. It therefore depends on the fonts installed.
    EXPECT_TRUE(someShrunk) << "no installed font's name is too wide for a closed menu: the case is not shown";
}

// A new set saved untouched: the values each step starts with.
TEST_F(WizardSteps, UntouchedStepsSaveTheStartingValues)
{
    Wizard& w = WizardWindow();
    for (platform::PushButton* next : {w.PushButton3, w.PushButton4, w.PushButton5, w.PushButton6}) next->Push();
    // The table is empty, so the suggested name counts from 1.
    EXPECT_EQ(w.SettingsNameText->Text(), "Settings 1");
    click(w.PushButton16);
    ASSERT_EQ(WizardWindowIfOpen(), nullptr);
    // Starts from a default row and sets the fields where a new set differs or that matter here;
    // the comparison also covers the ones left alone.
    SettingsRow expected;
    expected.SettingsName = "Settings 1";
    expected.Columns = 1;
    expected.Rows = 1;
    expected.Font = "Select Font...";
    expected.Fontsize = 24;
    expected.HoldingName = "Not Set";
    expected.TextBackingVal = true;
    std::optional<SettingsRow> r = rowNamed("Settings 1");
    ASSERT_TRUE(r);
    // The database hands out the ID, so it is copied and not predicted.
    expected.ID = r->ID;
    EXPECT_EQ(*r, expected);
    // Both menus of the operator window must list the new set at once, at row 2, while their
    // selection stays on row 0: saving a set does not choose it.
    for (platform::PopupMenu* pop : {CommandWindow().SettingsPop, CommandWindow().SettingsPop2}) {
        EXPECT_EQ(pop->RowText(2), "Settings 1");
        EXPECT_EQ(pop->ListIndex(), 0);
    }
}

// What the wizard's step 1 does beyond the editor's grid tab: a slider that stops at 10, a note
// that dims with "Maximize Height", and a box that reaches the controls of step 2.
TEST_F(WizardSteps, LayoutStepStates)
{
    // After the label come the three inputs, grid, maximize and fill; the remaining fields are the
    // states expected once these are applied.
    struct Case {
        const char* label;
        int grid;
        bool maximize;
        bool fill;
        int shownGrid;
        bool maximizeEnabled, proportionateEnabled, fillEnabled, headerEnabled, shadowEnabled, shrinkEnabled;
        std::string gridText;
    };
    // In "two per row after both", the boxes are ticked at one per row and the slider then moves
    // to 2. That unticks and disables them and unlocks header, shadow and shrink, but the values
    // they had reset stay reset. In "beyond ten" the slider stops at 10 when asked for 15.
    const Case cases[] = {
        {"as opened", 1, false, false, 1, true, true, false, true, true, true, "One-Up"},
        {"maximize height", 1, true, false, 1, true, true, true, false, false, true, "One-Up"},
        {"and fill the screen", 1, true, true, 1, true, true, true, false, false, false, "One-Up"},
        {"two per row after both", 2, true, true, 2, false, false, false, true, true, true, "Images Per Row: 2"},
        {"beyond ten", 15, false, false, 10, false, false, false, true, true, true, "Images Per Row: 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Wizard& w = WizardWindow();
        w.PushButton3->Push();
        // Header, shadow and shrink get values other than their defaults before the boxes are
        // ticked, so that a reset can be seen.
        w.HeaderSpaceText->setText("120");
        w.DropShadowCheckBox->setValue(true);
        w.ShrinkSlider->setValue(30);
        if (c.maximize) w.MaxLandscapeCheckBox->setValue(true);
        if (c.fill) w.LandscapeFillCheckbox->setValue(true);
        // Moved last, so that a grid above 1 has to undo boxes that are already ticked.
        w.GridSlider->setValue(c.grid);
        EXPECT_EQ(w.GridSlider->Value(), c.shownGrid);
        EXPECT_EQ(w.MaxLandscapeCheckBox->isEnabled(), c.maximizeEnabled);
        EXPECT_EQ(w.LandscapeFillText1->isEnabled(), c.proportionateEnabled);
        EXPECT_EQ(w.LandscapeFillCheckbox->isEnabled(), c.fillEnabled);
        EXPECT_EQ(w.LandscapeFillText->isEnabled(), c.fillEnabled);
        // A tick survives at one per row alone; at 2 both boxes must have been cleared, not merely
        // disabled.
        EXPECT_EQ(w.MaxLandscapeCheckBox->Value(), c.maximize && c.grid == 1);
        EXPECT_EQ(w.LandscapeFillCheckbox->Value(), c.fill && c.grid == 1);
        for (QWidget* header : std::initializer_list<QWidget*>{w.HeaderSpaceStatic, w.HeaderArrows, w.HeaderSpaceText})
            EXPECT_EQ(header->isEnabled(), c.headerEnabled);
        // Depends on maximize and not on the grid: once the header has been reset to 0, going to
        // two per row unlocks the field but does not bring 120 back. The shadow behaves alike.
        EXPECT_EQ(w.HeaderSpaceText->Text(), c.maximize ? "0" : "120");
        EXPECT_EQ(w.DropShadowCheckBox->isEnabled(), c.shadowEnabled);
        EXPECT_EQ(w.dropshadowstatic->isEnabled(), c.shadowEnabled);
        EXPECT_EQ(w.DropShadowCheckBox->Value(), !c.maximize);
        EXPECT_EQ(w.ShrinkSlider->isEnabled(), c.shrinkEnabled);
        // The same holds for the shrink: it is 0 after a fill, even where the grid of 2 has
        // enabled the slider again. The text beside it must agree.
        EXPECT_EQ(w.ShrinkSlider->Value(), c.fill ? 0 : 30);
        EXPECT_EQ(w.gutterpercentText->Text(), c.fill ? "0" : "30");
        EXPECT_EQ(w.GridText->Text(), c.gridText);
        // Follows the slider's limited value, so 15 gives 10.
        EXPECT_EQ(w.TotalColumns, c.shownGrid);
        if (c.grid != 1) {
            // Back to one per row: "Maximize Height" and its note come back, unchecked.
            w.GridSlider->setValue(1);
            EXPECT_TRUE(w.MaxLandscapeCheckBox->isEnabled());
            EXPECT_FALSE(w.MaxLandscapeCheckBox->Value());
            EXPECT_TRUE(w.LandscapeFillText1->isEnabled());
            // The fill box waits for "Maximize Height" to be ticked again, so it stays disabled
            // here.
            EXPECT_FALSE(w.LandscapeFillCheckbox->isEnabled());
        }
        // Closed unsaved, so that the next case does not start from these values.
        w.Close();
        testsupport::runEventsFor(1);
    }
}

// The layout numbers saved are those of the last preview.
TEST_F(WizardSteps, SavedLayoutNumbersFollowThePreview)
{
    // The user picks no row count: it is worked out for the grid and saved with it. Five per row
    // is expected to give 3 rows, ten per row 6.
    struct Case { int grid, shrink, rows; };
    const Case cases[] = {{2, 40, 2}, {5, 0, 3}, {10, 0, 6}, {3, 50, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << " per row, shrink " << c.shrink);
        // The name is made from both numbers, such as "grid 2/40", so no case is refused for a
        // name already taken.
        const std::string name = "grid " + std::to_string(c.grid) + "/" + std::to_string(c.shrink);
        buildInWizard({.label = "", .grid = c.grid, .shrink = c.shrink}, name);
        const std::optional<SettingsRow> r = rowNamed(name);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Columns, c.grid);
        EXPECT_EQ(r->Rows, c.rows);
        EXPECT_EQ(r->Shrink, c.shrink);
    }
}

TEST_F(WizardSteps, PicturesArePickedRemovedAndPickedAgainIndependently)
{
    Wizard& w = WizardWindow();
    w.PushButton3->Push();
    w.PushButton4->Push();
    OpenDialogScript::queue(backgroundFile.toStdString());
    click(w.BGBtn);
    OpenDialogScript::queue(holdingFile.toStdString());
    click(w.HoldingImageBtn);
    EXPECT_EQ(w.PageBackgroundText->Text(), "stage.jpg");
    // The canvas holds a reduced picture 55 wide, while the file picked is 160 wide.
    EXPECT_EQ(w.PageBackgroundCanvas->Backdrop().width(), 55);
    EXPECT_FALSE(w.PageBGRemoveBtn->isHidden());
    click(w.PageBGRemoveBtn);
    EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
    // Removing must clear the stored image string too, not just the label and the small picture,
    // or the old background could still be saved.
    EXPECT_TRUE(w.BackgroundImageString.empty());
    EXPECT_TRUE(w.PageBackgroundCanvas->Backdrop().isNull());
    EXPECT_TRUE(w.PageBGRemoveBtn->isHidden());
    // The holding picture was picked before the removal and must come through it unchanged.
    EXPECT_EQ(w.HoldingImageText->Text(), "hold.jpeg");
    EXPECT_FALSE(w.HoldingImageString.empty());
    // A cancelled dialog changes nothing; a second pick shows the new file.
    OpenDialogScript::queue(std::nullopt);
    click(w.BGBtn);
    EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
    // The file already used as holding picture is picked as background: the two settings may share
    // one file.
    OpenDialogScript::queue(holdingFile.toStdString());
    click(w.BGBtn);
    EXPECT_EQ(w.PageBackgroundText->Text(), "hold.jpeg");
    EXPECT_FALSE(w.PageBGRemoveBtn->isHidden());
}

TEST_F(WizardSteps, TextStepEnablesItsGroupsWithFileNames)
{
    Wizard& w = WizardWindow();
    for (platform::PushButton* next : {w.PushButton3, w.PushButton4, w.PushButton5}) next->Push();
    EXPECT_FALSE(w.ShowSuffixCheckBox->isEnabled());
    EXPECT_FALSE(w.FontGroup->isEnabled());
    EXPECT_FALSE(w.ColorGroup->isEnabled());
    w.ShowNameCheckBox->setValue(true);
    EXPECT_TRUE(w.ShowSuffixCheckBox->isEnabled());
    EXPECT_TRUE(w.FontGroup->isEnabled());
    EXPECT_TRUE(w.ColorGroup->isEnabled());
    w.MagentaSlider->setValue(40);
    // The magenta value is shown in the field called GreenField; the slider has to update it at
    // once.
    EXPECT_EQ(w.GreenField->Text(), "40");
    w.ShowSuffixCheckBox->setValue(true);
    w.ShowNameCheckBox->setValue(false);
    // Turning file names off clears the extension box as well as disabling it, whereas the colour
    // chosen is kept for when they are turned on again.
    EXPECT_FALSE(w.ShowSuffixCheckBox->Value());
    EXPECT_FALSE(w.FontGroup->isEnabled());
    EXPECT_EQ(w.MagentaSlider->Value(), 40);
    // The swatch and the caption preview are drawn from the opening on.
    EXPECT_EQ(w.TextColorCanvas->Backdrop().width(), 107);
    EXPECT_EQ(w.TextPreviewCanvas->Backdrop().width(), 233);
}

TEST_F(WizardSteps, DefaultNameCountsTheStoredSets)
{
    // The suggested number is the count of stored sets plus one: none gives "Settings 1", three
    // give "Settings 4".
    struct Case { int stored; std::string name; };
    for (const Case& c : {Case{0, "Settings 1"}, Case{3, "Settings 4"}}) {
        // The current count goes into each name, giving "set 0", "set 1" and "set 2". The first
        // case saves nothing, so the second starts from an empty table.
        for (int i = 0; i < c.stored; ++i)
            ASSERT_TRUE(db().InsertRecord("Setup", {{"SettingsName", "set " + std::to_string(setCount())}}));
        ASSERT_TRUE(db().Commit());
        // The rows went straight into the table, past the windows, so the operator window has to
        // be told to read its list again.
        CommandWindow().PopulateSettingsList();
        Wizard& w = WizardWindow();
        EXPECT_EQ(w.SettingsNameText->Text(), c.name);
        w.Close();
        testsupport::runEventsFor(1);
    }
}

// Save refuses, and the wizard stays on its last page with every entry.
TEST_F(WizardSteps, RefusedSavesKeepTheWizardOpenOnItsLastPage)
{
    ASSERT_TRUE(db().InsertRecord("Setup", {{"SettingsName", "Taken"}}));
    ASSERT_TRUE(db().Commit());
    struct Case { const char* name; bool fileNames; int fontRow; std::string message; };
    // Each case breaks a single rule: the first reuses a stored name without showing file names,
    // the second has a free name but shows file names with no font chosen.
    const Case cases[] = {
        {"Taken", false, 0, "Settings Name is already taken.\nPlease use a different name."},
        {"Fresh", true, 0, "You must select a font if you wish to display file names on photos!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts shown pile up, so they are cleared for the comparison below to see this case's
        // message alone.
        MessageBoxScript::clear();
        Wizard& w = WizardWindow();
        for (platform::PushButton* next : {w.PushButton3, w.PushButton4, w.PushButton5}) next->Push();
        w.ShowNameCheckBox->setValue(c.fileNames);
        w.CyanSlider->setValue(60);
        w.PushButton6->Push();
        w.SettingsNameText->setText(c.name);
        click(w.PushButton16);
        // Comparing the whole list also proves that one refusal shows one message and no second.
        EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(WizardWindowIfOpen(), &w);
        EXPECT_EQ(w.Page(), 4);
        EXPECT_EQ(w.CyanSlider->Value(), 60);
        EXPECT_EQ(w.SettingsNameText->Text(), c.name);
        // Just the row "Taken" put in at the start: a refusal must not leave a partly saved set
        // behind.
        EXPECT_EQ(setCount(), 1);
        w.Close();
        testsupport::runEventsFor(1);
    }
}

// Save acts on the mouse only: neither Return nor the button's own click saves.
TEST_F(WizardSteps, SaveActsOnTheMouseReleaseOnly)
{
    Wizard& w = WizardWindow();
    for (platform::PushButton* next : {w.PushButton3, w.PushButton4, w.PushButton5, w.PushButton6}) next->Push();
    w.SettingsNameText->SetFocus();
    // Return is tried both in the name field and on the window itself, as either could set off a
    // default button.
    QTest::keyClick(w.SettingsNameText, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Return);
    w.PushButton16->Push();
    testsupport::runEventsFor(1);
    EXPECT_EQ(setCount(), 0);
    EXPECT_EQ(WizardWindowIfOpen(), &w);
    // The press claims the button: the release saves wherever it happens.
    QTest::mousePress(w.PushButton16, Qt::LeftButton, {}, QPoint(4, 4));
    // The point lies well outside the button, yet the release still goes to it because it took the
    // press.
    QTest::mouseRelease(w.PushButton16, Qt::LeftButton, {}, QPoint(300, -200));
    testsupport::runEventsFor(1);
    EXPECT_EQ(setCount(), 1);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
}

TEST_F(WizardSteps, KeyboardTypesIntoTheWizardsName)
{
    Wizard& w = WizardWindow();
    for (platform::PushButton* next : {w.PushButton3, w.PushButton4, w.PushButton5, w.PushButton6}) next->Push();
    w.BevelButton1->Push();
    class KeyboardWindow* keyboard = KeyboardWindowIfOpen();
    ASSERT_NE(keyboard, nullptr);
    // Shift holds for one key, so x arrives as "X" and y as "y". The field opened with a suggested
    // name, and the result "Xy" shows that typing replaces it instead of adding to it.
    click(keyboard->zone("key_shift"));
    click(keyboard->zone("key_x"));
    click(keyboard->zone("key_y"));
    EXPECT_EQ(w.SettingsNameText->Text(), "Xy");
    // Saving proves that the typed name reached the stored row and not just the field.
    click(w.PushButton16);
    EXPECT_TRUE(rowNamed("Xy").has_value());
}

// Reached from an editor that edits a stored set, the wizard shows that set and its save rewrites it.
TEST_F(WizardSteps, EditingAStoredSetLoadsItAndUpdatesItsRow)
{
    buildInEditor({.label = "", .grid = 3, .shrink = 10, .header = "40", .feature = true, .holding = true,
                   .fileNames = true, .yellow = 25, .fontRow = 3, .bold = true},
                  "Stored");
    // A second set supplies the name that the first is renamed to further down.
    buildInEditor({.label = ""}, "Other");
    std::optional<SettingsRow> stored = rowNamed("Stored");
    ASSERT_TRUE(stored);
    // Lower-case "left" is put in by hand to see what loading makes of it: the wizard must hold
    // "Left" and save it so. The copy in stored was read earlier and still has the old value.
    ASSERT_TRUE(db().SQLExecute("UPDATE Setup SET TextAlign = 'left' WHERE ID = ?", {stored->ID}));
    ASSERT_TRUE(db().Commit());
    // These two globals put the window into edit mode and name the row to load, so they must be
    // set before the wizard is opened.
    Items::UpdatePrefs = true;
    Items::GetSettingsID = std::to_string(stored->ID);

    Wizard& w = WizardWindow();
    EXPECT_EQ(w.Page(), 0);
    EXPECT_EQ(w.Height(), 567);
    EXPECT_EQ(w.SettingsNameText->Text(), "Stored");
    EXPECT_EQ(w.GridSlider->Value(), 3);
    EXPECT_EQ(w.gutterpercentText->Text(), "10");
    EXPECT_EQ(w.HeaderSpaceText->Text(), "40");
    EXPECT_TRUE(w.FeatureImage->Value());
    EXPECT_EQ(w.HoldingImageText->Text(), "hold.jpeg");
    EXPECT_FALSE(w.HoldingImageRemoveBtn->isHidden());
    EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
    // The stored set shows file names, so loading must enable the group without a click on the
    // box.
    EXPECT_TRUE(w.FontGroup->isEnabled());
    EXPECT_EQ(w.BlueField->Text(), "25");
    EXPECT_EQ(w.FontMenu->Text(), stored->Font);
    EXPECT_TRUE(w.BoldBtn->Value());
    EXPECT_EQ(w.TextAlignVal, "Left");

    // Renamed to another set's name: edit mode has no name test.
    for (platform::PushButton* next : {w.PushButton3, w.PushButton4}) next->Push();
    w.DropShadowCheckBox->setValue(true);
    for (platform::PushButton* next : {w.PushButton5, w.PushButton6}) next->Push();
    w.SettingsNameText->setText("Other");
    click(w.PushButton16);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    // Still two rows: the save rewrote the one being edited and added none.
    EXPECT_EQ(setCount(), 2);
    // Read by ID, because two rows are now called "Other" and a search by name could find the
    // wrong one.
    std::optional<SettingsRow> updated = readSettingsRow(db(), Items::GetSettingsID);
    ASSERT_TRUE(updated);
    // The row as first stored plus three differences: the new name, the shadow ticked above and
    // the alignment in its loaded spelling. Comparing whole rows shows that the settings not
    // touched came through loading and saving intact.
    SettingsRow expected = *stored;
    expected.SettingsName = "Other";
    expected.DropShadow = true;
    expected.TextAlign = "Left";
    EXPECT_EQ(*updated, expected);
}

}
