// The editor's and the wizard's frames and every text they show, typed from their layout tables:
// captions, label texts, help tags, pictures and the states a control starts in.
#include <gtest/gtest.h>
#include <string>

#include "editor/PrefsWindow.h"
#include "platform/TabPanel.h"
#include "support/ControlText.h"
#include "support/EditorFixture.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

namespace {

using testsupport::asShown;

// The state expectShown demands of a control at the start. Each value settles both checks:
// AsLaidOut means enabled and visible, Disabled means disabled yet visible, Hidden means hidden
// yet enabled. A control that starts both disabled and hidden has no value here, so a row for one
// would need a new value and a change to the two checks that end the loop.
enum class Starts { AsLaidOut, Disabled, Hidden };

// One row of a layout table, filled by position from a braced list, so the order of the fields is
// part of every row. A row that needs a later field must spell out those before it, as in
// {"FolderCheckBox", "Output to Folder", "", nullptr, Starts::Disabled}. A new field belongs at
// the end with a default, or the existing rows shift their meaning.
struct Shown {
    // The key given to findControl, not a text the user sees.
    const char* name;
    // Compared in every row, so "" demands that the control shows no text; it does not skip the
    // check.
    const char* text;
    // Left out, it still counts: the default "" demands an empty help tag, so a tag added to a
    // control in the window fails its row until the row names it too.
    const char* helpTag = "";
    // Unlike the help tag, the default here skips the check: a null picture says nothing about
    // whether the control has one.
    const char* picture = nullptr;   // a project picture: a bevel button's icon, a canvas's backdrop
    Starts starts = Starts::AsLaidOut;
};

// Line ends are compared as the user reads them (a carriage return is a line break).
void expectShown(const QWidget* window, std::initializer_list<Shown> table)
{
    // Each row is looked up by its name, so the order of rows is free and follows the pages just
    // for the reader. A control with no row goes unchecked.
    for (const Shown& row : table) {
        // Adds the control's name to any failure inside this pass; without it a mismatch would
        // give the same source line for every row and not tell which control failed.
        SCOPED_TRACE(row.name);
        const platform::Control* c = testsupport::findControl(window, row.name);
        // A fatal check returns from expectShown, so the first name not found ends the table and
        // the rows after it are not compared. It has to come before the reads below, which go
        // through the pointer. Fatal checks also need a function that returns void, as this one
        // does.
        ASSERT_NE(c, nullptr);
        // Both sides pass through asShown, here and for the help tag, so a table may keep its "\r"
        // whichever form of line break the control hands back.
        EXPECT_EQ(asShown(testsupport::shownText(c)), asShown(row.text));
        EXPECT_EQ(asShown(c->HelpTag()), asShown(row.helpTag));
        if (row.picture) {
            const platform::Picture* picture = testsupport::shownPicture(c);
            // Fatal because the next line dereferences the picture; a control that shows none ends
            // the table here rather than crashing the test run.
            ASSERT_NE(picture, nullptr);
            // The pictures are compared through a yes-or-no helper, so a failure by itself would
            // print just false; the streamed name says which project picture was expected.
            EXPECT_TRUE(testsupport::samePicture(*picture, testsupport::projectPicture(row.picture))) << row.picture;
        }
        // Both states are compared in every row. For PageBGRemoveBtn, marked Hidden, the first
        // line expects Enabled() to be true and the second expects Visible() to be false; for
        // FolderCheckBox, marked Disabled, it is the other way round.
        EXPECT_EQ(c->Enabled(), row.starts != Starts::Disabled);
        EXPECT_EQ(c->Visible(), row.starts != Starts::Hidden);
    }
}

// Shared by the header space field, its arrows and its caption, in the editor's table and in the
// wizard's, so a change of wording in one window alone fails the other's rows.
const char* const HeaderTag =
    "By setting your Header Space, you can avoid images overlapping your logo or other headings you place at the top of the page.";
// The two literals join into one string, and the "\r\r" between them stands for a blank line in
// the help tag. Both windows' FeatureImage rows use it.
const char* const FeatureTag =
    "Selecting to feature incoming images will show new images (1-UP) as soon as they are detected.\r\r"
    "New images will also be added to your running slideshow.";

// Adds nothing to the base fixture; it exists because TEST_F takes the suite's name from the
// fixture class, so these tests are listed and filtered as WindowTexts.
class WindowTexts : public testsupport::EditorStoreTest {};

TEST_F(WindowTexts, EditorFrameAndControls)
{
    // The word class is needed: a function of the same name hides the type, so the bare name on
    // the right calls that function, and its result is bound by reference rather than copied.
    class PrefsWindow& w = PrefsWindow();
    // Lets pending events run before the first read, so the checks see the state the window
    // settles into.
    testsupport::runEventsFor(20);
    EXPECT_EQ(w.Title(), "Preferences Window");
    EXPECT_EQ(w.kind(), platform::Window::Kind::Sheet);
    const Qt::WindowFlags frame = w.windowFlags();
    EXPECT_FALSE(frame.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits leave no size to drag to. This compares the two limits with each other; the
    // numbers themselves are checked by the next two lines.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable by the user";
    // Width and Height measure the content area, without a menu bar, so these are the layout's own
    // numbers and not those of the outer frame.
    EXPECT_EQ(w.Width(), 514);
    EXPECT_EQ(w.Height(), 599);
    // In page order, counted from 0, so Caption(1) must be "Backgrounds". Captions are compared as
    // they are, without asShown.
    const char* const pages[] = {"Display Grid", "Backgrounds", "Text Options"};
    for (int page = 0; page < 3; ++page) EXPECT_EQ(w.TabPanel1->Caption(page), pages[page]);

    // Rows from all three pages are checked in one pass, with no page being turned. Those not
    // marked Hidden must report Visible(), so the table relies on that telling the control's own
    // state and not whether its page is in front.
    expectShown(&w, {
        // Outside the tab panel.
        {"StaticText4", "Settings Name:"},
        {"SettingsNameText", "Settings 1"},
        {"BevelButton1", "", "", "keyboard_Icon"},
        {"CheckBox1", "Use Setup Wizard"},
        {"PushButton2", "Cancel"},
        {"PushButton1", "Save"},
        {"ThumbSelectCheckBox", "Enable Thumbnail Selection"},
        {"FolderCheckBox", "Output to Folder", "", nullptr, Starts::Disabled},
        {"DovecraneCheckBox", "Output to Dovecrane", "", nullptr, Starts::Disabled},
        {"AlignLeftBtn", "", "Align Text Left", "left_align_icon"},
        {"AlignCenterBtn", "", "Align Text Center", "center_align_on_icon"},   // turned on as the font group opens
        {"AlignRightBtn", "", "Align Text Right", "right_align_icon"},
        // Display Grid.
        {"StaticText3", "+"},
        {"StaticText2", "-"},
        {"GridText", "One-Up"},
        {"StaticText1", "Image Shrink:"},
        {"GroupBox3", "  Image Options   "},
        {"MaxLandscapeCheckBox", "Maximize Height", "This will force landscape photos to maximum size."},
        {"LandscapeFillCheckbox", "Landscape Fill Screen", "", nullptr, Starts::Disabled},
        {"DropShadowCheckBox", "Drop Shadow"},
        {"LandscapeFillText1", "(Proportionate)"},
        {"LandscapeFillText", "(Cropping may occur)", "", nullptr, Starts::Disabled},
        {"dropshadowstatic", "Add shadow to images"},
        {"FeatureImage", "Feature Incoming Images", FeatureTag},
        {"HeaderSpaceText", "0", HeaderTag},
        {"HeaderArrows", "", HeaderTag},
        {"HeaderSpaceStatic", "Header Space:", HeaderTag},
        // Backgrounds.
        {"GroupBox2", "  Background and Holding Images   "},
        {"PageBGRemoveBtn", "", "Remove Background Image.", "RemoveBtn", Starts::Hidden},
        {"PageBackgroundText", "Not Set"},
        {"BGBtn", "Set Background", "Choose your background image."},
        {"HoldingImageRemoveBtn", "", "Remove Background Image.", "RemoveBtn", Starts::Hidden},
        {"HoldingImageText", "Not Set"},
        {"HoldingImageBtn", "Set Holding Image", "Choose your background image."},
        // Text Options.
        {"ShowSuffixCheckBox", "Exclude Extension", "Exclude file name extensions when printing file names onto photos", nullptr,
         Starts::Disabled},
        {"ShowNameCheckBox", "Print File Names on Photos", "Print File names on your printed and saved photos."},
        {"BrightnessText111", "Preview"},
        {"BrightnessText11", "Text Attributes"},
        {"BrightnessText1", "Text Color"},
        {"ColorGroup", "", "", nullptr, Starts::Disabled},
        {"YellowSlider", "", "Yellow Slider"},
        {"CyanSlider", "", "Cyan Slider"},
        {"MagentaSlider", "", "Magenta Slider"},
        {"RedField", "0"},
        {"GreenField", "0"},
        {"BlueField", "0"},
        {"AutoIncrementStatic1", "Cyan"},
        {"AutoIncrementStatic11", "Magenta"},
        {"AutoIncrementStatic111", "Yellow"},
        {"TextColorCanvas", "", "Text Color Swatch"},
        {"FontGroup", "", "", nullptr, Starts::Disabled},
        {"FontSizeField", "24", "Font Size"},
        {"FontSizeArrows", "", "Font Size"},
        {"FontMenu", "Select Font...", "Choose a font."},
        {"TextBackingCheck", "Use Black Backing", "Add a black background for text"},
        {"BoldBtn", "", "Apply boldface setting to text.", "bold_off_icon"},
        {"UnderlineBtn", "", "Apply underline setting to text.", "underline_off_icon"},
        {"ItalicBtn", "", "Apply italic setting to text.", "italic_off_icon"},
    });
}

// Many control names, such as GridText and BGBtn, occur in both windows; the lookup starts from
// the window passed in, which keeps the two tables apart.
TEST_F(WindowTexts, WizardFrameAndPages)
{
    // As with the editor, class picks the type and the bare name calls the function.
    class WizardWindow& w = WizardWindow();
    testsupport::runEventsFor(20);
    EXPECT_EQ(w.Title(), "Pellucarte Settings");
    EXPECT_EQ(w.kind(), platform::Window::Kind::Sheet);
    const Qt::WindowFlags frame = w.windowFlags();
    EXPECT_FALSE(frame.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
    // Only the equality of the limits is checked here; unlike the editor's test, this one pins no
    // width or height.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable by the user";

    // Each of the four steps has four canvases, one per step, and the picture whose name ends in
    // "a" belongs to the step being shown: step 2 has step1, step2a, step3 and step4. The canvas
    // numbers do not follow the steps (in step 2, Canvas13 has step1 and Canvas10 has step4), so
    // take them from the layout and do not count them out.
    expectShown(&w, {
        // Welcome.
        {"StaticText12", "Pellucarte™ Setup Wizard"},
        {"Canvas1", "", "", "pellucarte_wizard_window"},
        {"StaticText5", "There are a few items that need to be set before using Pellucarte™. This setup wizard will guide "
                        "you through each, step by step. "},
        {"StaticText13", "Once you become comfortable with the setup process, you can use the\r"
                         "for editing existing setups as well as accessing more advanced options like green screen and "
                         "color control."},
        {"StaticText15", "Preferences Window"},
        {"StaticText16", "Press the Continue Button to begin or the Cancel Button to open the Preferences Window."},
        {"PushButton9", "Cancel"},
        {"PushButton3", "Continue"},
        // Step 1.
        {"StaticText34", "Create Your Display Layout"},
        {"StaticText33", "You can set the amount of images you wish to display on screen at a time. The settings allow you "
                         "to display photos from one-up to ten columns. Image Shrink allows for additional space between "
                         "images."},
        {"StaticText1", "Image Shrink:"},
        {"StaticText2", "-"},
        {"StaticText3", "+"},
        {"GridText", "One-Up"},
        {"StaticText35", "One-Up Image Options"},
        {"StaticText36", "There may be instances where you wish to maximize the size of your image to proportionately fill "
                         "the screen or you wish your landscape shots to fill the entire screen. Maximize Height and "
                         "Landscape Fill Screen allow you to do both, respectively.\r"
                         "These features only work with your grid set to show one-up."},
        {"MaxLandscapeCheckBox", "Maximize Height", "This will force landscape photos to maximum size."},
        {"LandscapeFillText1", "(Proportionate)"},
        {"LandscapeFillCheckbox", "Landscape Fill Screen", "", nullptr, Starts::Disabled},
        {"LandscapeFillText", "(Cropping may occur)", "", nullptr, Starts::Disabled},
        {"PushButton10", "Previous"},
        {"PushButton4", "Next"},
        {"Canvas3", "", "", "step1a"},
        {"Canvas4", "", "", "step2"},
        {"Canvas5", "", "", "step3"},
        {"Canvas6", "", "", "step4"},
        // Step 2.
        {"StaticText18", "Page Backround"},
        {"StaticText17", "A background image can be set to your slide show pages. Keep in mind that your background image "
                         "should match the pixel width and height of the screen your slide show is running."},
        {"BGBtn", "Set Background", "Choose your background image."},
        {"PageBackgroundText", "Not Set"},
        {"PageBGRemoveBtn", "", "Remove Background Image.", "RemoveBtn", Starts::Hidden},
        {"StaticText8", "Holding Image"},
        {"StaticText37", "A holding image is the image that is shown when your slide show does not have images to "
                         "display. \rLike a Page Background, it is advised that you create your holding image with the "
                         "same dimensions of the screen you wish to display it on."},
        {"HoldingImageBtn", "Set Holding Image", "Choose your background image."},
        {"HoldingImageText", "Not Set"},
        {"HoldingImageRemoveBtn", "", "Remove Background Image.", "RemoveBtn", Starts::Hidden},
        {"StaticText38", "Other Image Options"},
        {"HeaderSpaceStatic", "Header Space:", HeaderTag},
        {"HeaderArrows", "", HeaderTag},
        {"HeaderSpaceText", "0", HeaderTag},
        {"StaticText39", "Header Space forces your slideshow to display below a specified point from the top of your "
                         "screen.\r\rThis ensures that your photos will not cover a logo or header you've created on your "
                         "background image."},
        {"FeatureImage", "Feature Incoming Images", FeatureTag},
        {"StaticText40", "Feature Incoming Images allows you to temporarily suspend your normal slideshow to showcase new "
                         "images.\rThis option will show new images in a one-up layout, then return to the normal "
                         "slideshow."},
        {"DropShadowCheckBox", "Drop Shadow"},
        {"dropshadowstatic", "Add shadow to images"},
        {"StaticText41", "Turning this feature on will add a drop shadow to your photos. If you wish to use the drop "
                         "shaodow feature, be sure to use a background light enough for the shadow to be seen."},
        {"PushButton11", "Previous"},
        {"PushButton5", "Next"},
        {"Canvas13", "", "", "step1"},
        {"Canvas12", "", "", "step2a"},
        {"Canvas11", "", "", "step3"},
        {"Canvas10", "", "", "step4"},
        // Step 3.
        {"StaticText9", "Text On Photos"},
        {"StaticText10", "You can tag your photos with their file names. Select the \"Print File Names on Photos\" to "
                         "enable.\rIf you wish to show your photo names without the \".jpg\" suffix, select the \"Exclude "
                         "Extension\" option.\r\rAttributes such as color, weight, size, font, underline, and italics are "
                         "easily set with the controls below."},
        {"GroupBox4", " "},
        {"BrightnessText111", "Preview"},
        {"BrightnessText11", "Text Attributes"},
        {"BrightnessText1", "Text Color"},
        {"ColorGroup", "", "", nullptr, Starts::Disabled},
        {"YellowSlider", "", "Yellow Slider"},
        {"CyanSlider", "", "Cyan Slider"},
        {"MagentaSlider", "", "Magenta Slider"},
        {"RedField", "0"},
        {"GreenField", "0"},
        {"BlueField", "0"},
        {"AutoIncrementStatic1", "Cyan"},
        {"AutoIncrementStatic11", "Magenta"},
        {"AutoIncrementStatic111", "Yellow"},
        {"TextColorCanvas", "", "Text Color Swatch"},
        {"FontGroup", "", "", nullptr, Starts::Disabled},
        {"FontSizeField", "24", "Font Size"},
        {"FontSizeArrows", "", "Font Size"},
        {"FontMenu", "Select Font...", "Choose a font."},
        {"TextBackingCheck", "Use Black Backing", "Add a black background for text"},
        {"ItalicBtn", "", "Apply italic setting to text.", "italic_off_icon"},
        {"UnderlineBtn", "", "Apply underline setting to text.", "underline_off_icon"},
        {"BoldBtn", "", "Apply boldface setting to text.", "bold_off_icon"},
        {"ShowNameCheckBox", "Print File Names on Photos", "Print File names on your printed and saved photos."},
        {"ShowSuffixCheckBox", "Exclude Extension", "Exclude file name extensions when printing file names onto photos",
         nullptr, Starts::Disabled},
        {"PushButton12", "Previous"},
        {"PushButton6", "Next"},
        {"Canvas15", "", "", "step1"},
        {"Canvas16", "", "", "step2"},
        {"Canvas19", "", "", "step3a"},
        {"Canvas18", "", "", "step4"},
        // Step 4.
        {"StaticText19", "Setup Complete!"},
        {"StaticText44", "Give your Setting a name. You can press the “Finish” button to save your settings – or hit "
                         "“previous” to go back and make changes.\r"},
        {"StaticText20", "Settings Name:"},
        {"SettingsNameText", "Settings 1"},
        {"BevelButton1", "", "", "keyboard_Icon"},
        {"StaticText43", "Next Steps: Running Your Slideshow"},
        {"StaticText45", "When you press the save button below and return to the Pellucarte™ Control Window, you can begin "
                         "your slideshow.\r\rThere are two more steps to complete:\r• Choose a source folder (where to "
                         "find your pictures)\r• Select a Setting\r\rYou can (optionally) set the speed of your slideshow "
                         "as well as Stop, Pause, Step Forward, and Step Backward through your slideshow pages."},
        {"PushButton13", "Previous"},
        {"PushButton16", "Save"},
        {"Canvas23", "", "", "step1"},
        {"Canvas24", "", "", "step2"},
        {"Canvas22", "", "", "step3"},
        {"Canvas25", "", "", "step4a"},
        // Outside the pages.
        {"ThumbSelectCheckBox", "Enable Thumbnail Selection"},
        {"FolderCheckBox", "Output to Folder", "", nullptr, Starts::Disabled},
        {"DovecraneCheckBox", "Output to Dovecrane", "", nullptr, Starts::Disabled},
        {"AlignLeftBtn", "", "Align Text Left", "left_align_icon"},
        {"AlignCenterBtn", "", "Align Text Center", "center_align_on_icon"},   // turned on as the font group opens
        {"AlignRightBtn", "", "Align Text Right", "right_align_icon"},
    });
}

}
