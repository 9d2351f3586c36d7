/*
 * Builds the settings editor window from tables of control places, connects its own buttons and
 * reshapes it when the tab page changes. The constructor's order matters: createControls fills
 * controls_ and the member pointers, then bindHandlers connects the inherited form and
 * bindWindowHandlers the window's own controls. The name in a table row ties the steps together,
 * since parents, help tags, member pointers and resizing look controls up by it. On opening, a
 * stored set is loaded first if one is being edited, and then the form completes its controls from
 * those values.
 */
#include "editor/PrefsWindow.h"

#include <QFont>

#include "editor/KeyboardWindow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Rectangle.h"
#include "platform/Slider.h"
#include "platform/TabPanel.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "shell/ProjectPictures.h"

namespace {

// Holds the one editor behind both accessors at the end of the file. The word class is needed here
// and in their return types, because the function PrefsWindow() hides the type of the same name.
platform::WindowSlot<class PrefsWindow> slot;

// The width is the same for each page. Table rows with a left of 582 or more lie outside it, yet
// those controls exist and their values are read: DrawText, for one, takes the alignment from the
// align buttons.
constexpr int kWidth = 514;
// The height at which the tables' top values are measured. It has to equal heightForPage(0), or
// the bottom controls would land somewhere else once the user comes back to the first page.
constexpr int kOpeningHeight = 599;

// A kind added here also needs a case in createControls; without one the control pointer stays
// null and is stored in controls_ like that.
enum class ControlKind { Label, TextField, CheckBox, Slider, PushButton, Bevel, Canvas, Group, Arrows, Rectangle, Popup };

// Where each control sits, in creation order (which is also the keyboard order within a parent).
// Positions are in the window's content at its opening height, also inside group boxes and pages.
// Parents: "window", a page of TabPanel1 ("page0" to "page2"), or a group box by its name.
struct Place {
    // The key in controls_, and for a group box also the name its children give as their parent.
    // It has to be unique, since a second row with the same name would replace the first one's
    // entry.
    const char* name;
    ControlKind kind;
    // The parent must already exist when the row is reached, so a group box comes before the rows
    // placed inside it.
    const char* parent;
    // Passed on for labels, text fields, check boxes, buttons and groups. Sliders, canvases,
    // arrows, rectangles and popups are created without it, so text given there has no effect.
    const char* text;
    // Window coordinates even for nested controls: HeaderSpaceText is given as 369, 473, not as an
    // offset from GroupBox3 at 26, 410.
    int left, top, width, height;
};

// Created before TabPanel1.
const Place kBeforeTabs[] = {
    {"PushButton1", ControlKind::PushButton, "window", "Save", 408, 558, 80, 20},
    {"PushButton2", ControlKind::PushButton, "window", "Cancel", 302, 558, 80, 20},
    {"DovecraneCheckBox", ControlKind::CheckBox, "window", "Output to Dovecrane", 694, -3, 159, 20},
    {"FolderCheckBox", ControlKind::CheckBox, "window", "Output to Folder", 694, -26, 135, 20},
    {"ThumbSelectCheckBox", ControlKind::CheckBox, "window", "Enable Thumbnail Selection", 679, -50, 207, 20},
};

// Created after TabPanel1.
const Place kAfterTabs[] = {
    // "Display Grid"
    {"StaticText3", ControlKind::Label, "page0", "+", 460, 345, 14, 12},
    {"StaticText2", ControlKind::Label, "page0", "-", 304, 345, 14, 12},
    {"Rectangle3", ControlKind::Rectangle, "page0", "", 68, 352, 6, 6},
    {"Rectangle2", ControlKind::Rectangle, "page0", "", 54, 348, 10, 10},
    {"Rectangle1", ControlKind::Rectangle, "page0", "", 36, 343, 15, 15},
    {"GridText", ControlKind::Label, "page0", "One-Up", 304, 382, 168, 20},
    {"ShrinkSlider", ControlKind::Slider, "page0", "", 36, 364, 170, 16},
    {"gutterpercentText", ControlKind::Label, "page0", "", 128, 382, 68, 20},
    {"StaticText1", ControlKind::Label, "page0", "Image Shrink:", 36, 382, 92, 20},
    {"GridSlider", ControlKind::Slider, "page0", "", 304, 364, 168, 16},
    {"GroupBox3", ControlKind::Group, "page0", "  Image Options   ", 26, 410, 461, 92},
    {"MaxLandscapeCheckBox", ControlKind::CheckBox, "GroupBox3", "Maximize Height", 32, 433, 134, 20},
    {"LandscapeFillCheckbox", ControlKind::CheckBox, "GroupBox3", "Landscape Fill Screen", 174, 433, 157, 20},
    {"DropShadowCheckBox", ControlKind::CheckBox, "GroupBox3", "Drop Shadow", 347, 433, 107, 20},
    {"LandscapeFillText1", ControlKind::Label, "GroupBox3", "(Proportionate)", 52, 454, 81, 16},
    {"LandscapeFillText", ControlKind::Label, "GroupBox3", "(Cropping may occur)", 193, 454, 108, 16},
    {"dropshadowstatic", ControlKind::Label, "GroupBox3", "Add shadow to images", 366, 454, 119, 16},
    {"FeatureImage", ControlKind::CheckBox, "GroupBox3", "Feature Incoming Images", 32, 475, 186, 20},
    {"HeaderSpaceText", ControlKind::TextField, "GroupBox3", "0", 369, 473, 33, 22},
    {"HeaderArrows", ControlKind::Arrows, "GroupBox3", "", 350, 473, 13, 23},
    {"HeaderSpaceStatic", ControlKind::Label, "GroupBox3", "Header Space:", 253, 474, 93, 20},
    {"ImageGrid", ControlKind::Canvas, "page0", "", 16, 40, 480, 300},
    // "Backgrounds"
    {"GroupBox2", ControlKind::Group, "page1", "  Background and Holding Images   ", 26, 48, 461, 169},
    {"PageBGRemoveBtn", ControlKind::Canvas, "GroupBox2", "", 464, 95, 14, 14},
    {"PageBackgroundCanvas", ControlKind::Canvas, "GroupBox2", "", 391, 74, 55, 55},
    {"PageBackgroundText", ControlKind::Label, "GroupBox2", "Not Set", 173, 91, 206, 20},
    {"BGBtn", ControlKind::Bevel, "GroupBox2", "Set Background", 32, 90, 129, 22},
    {"HoldingImageRemoveBtn", ControlKind::Canvas, "GroupBox2", "", 464, 171, 14, 14},
    {"HoldingImageText", ControlKind::Label, "GroupBox2", "Not Set", 173, 167, 206, 20},
    {"HoldingImageBtn", ControlKind::Bevel, "GroupBox2", "Set Holding Image", 32, 166, 129, 22},
    {"HoldingImageCanvas", ControlKind::Canvas, "GroupBox2", "", 391, 150, 55, 55},
    // "Text Options"
    {"GroupBox4", ControlKind::Group, "page2", "", 26, 64, 461, 265},
    {"ShowSuffixCheckBox", ControlKind::CheckBox, "GroupBox4", "Exclude Extension", 297, 76, 123, 20},
    {"ShowNameCheckBox", ControlKind::CheckBox, "GroupBox4", "Print File Names on Photos", 93, 76, 183, 20},
    {"BrightnessText111", ControlKind::Label, "GroupBox4", "Preview", 226, 224, 99, 10},
    {"BrightnessText11", ControlKind::Label, "GroupBox4", "Text Attributes", 226, 103, 98, 10},
    {"BrightnessText1", ControlKind::Label, "GroupBox4", "Text Color", 44, 103, 72, 10},
    {"ColorGroup", ControlKind::Group, "GroupBox4", "", 44, 117, 162, 200},
    {"YellowSlider", ControlKind::Slider, "ColorGroup", "", 54, 282, 100, 16},
    {"CyanSlider", ControlKind::Slider, "ColorGroup", "", 54, 192, 100, 16},
    {"MagentaSlider", ControlKind::Slider, "ColorGroup", "", 54, 237, 100, 16},
    {"RedField", ControlKind::TextField, "ColorGroup", "0", 164, 186, 33, 22},
    {"GreenField", ControlKind::TextField, "ColorGroup", "0", 164, 231, 33, 22},
    {"BlueField", ControlKind::TextField, "ColorGroup", "0", 164, 276, 33, 22},
    {"AutoIncrementStatic1", ControlKind::Label, "ColorGroup", "Cyan", 54, 171, 41, 13},
    {"AutoIncrementStatic11", ControlKind::Label, "ColorGroup", "Magenta", 54, 218, 52, 13},
    {"AutoIncrementStatic111", ControlKind::Label, "ColorGroup", "Yellow", 54, 262, 41, 13},
    {"TextColorCanvas", ControlKind::Canvas, "ColorGroup", "", 72, 134, 107, 30},
    {"FontGroup", ControlKind::Group, "GroupBox4", "", 226, 117, 245, 82},
    {"FontSizeField", ControlKind::TextField, "FontGroup", "24", 415, 160, 33, 22},
    {"FontSizeArrows", ControlKind::Arrows, "FontGroup", "", 396, 160, 13, 23},
    {"FontMenu", ControlKind::Popup, "FontGroup", "", 249, 161, 138, 20},
    {"TextBackingCheck", ControlKind::CheckBox, "FontGroup", "Use Black Backing", 319, 129, 137, 20},
    {"ItalicBtn", ControlKind::Bevel, "FontGroup", "", 284, 129, 25, 20},
    {"UnderlineBtn", ControlKind::Bevel, "FontGroup", "", 262, 129, 25, 20},
    {"BoldBtn", ControlKind::Bevel, "FontGroup", "", 240, 129, 25, 20},
    {"GroupBox5", ControlKind::Group, "GroupBox4", "", 226, 240, 245, 77},
    {"TextPreviewCanvas", ControlKind::Canvas, "GroupBox5", "", 232, 248, 233, 63},
    // Outside the tab panel.
    {"StaticText4", ControlKind::Label, "window", "Settings Name:", 10, 527, 100, 20},
    {"BevelButton1", ControlKind::Bevel, "window", "", 256, 531, 29, 13},
    {"SettingsNameText", ControlKind::TextField, "window", "", 112, 526, 137, 22},
    {"AlignRightBtn", ControlKind::Bevel, "window", "", 626, 134, 25, 20},
    {"AlignCenterBtn", ControlKind::Bevel, "window", "", 604, 134, 25, 20},
    {"AlignLeftBtn", ControlKind::Bevel, "window", "", 582, 134, 25, 20},
    {"CheckBox1", ControlKind::CheckBox, "window", "Use Setup Wizard", 352, 524, 136, 20},
};

// Help tags, quoted as the user sees them.
const std::pair<const char*, const char*> kHelpTags[] = {
    {"MaxLandscapeCheckBox", "This will force landscape photos to maximum size."},
    {"FeatureImage", "Selecting to feature incoming images will show new images (1-UP) as soon as they are detected.\n\n"
                     "New images will also be added to your running slideshow."},
    {"HeaderSpaceText", "By setting your Header Space, you can avoid images overlapping your logo or other headings you place at the top of the page."},
    {"HeaderArrows", "By setting your Header Space, you can avoid images overlapping your logo or other headings you place at the top of the page."},
    {"HeaderSpaceStatic", "By setting your Header Space, you can avoid images overlapping your logo or other headings you place at the top of the page."},
    {"PageBGRemoveBtn", "Remove Background Image."},
    {"BGBtn", "Choose your background image."},
    {"HoldingImageRemoveBtn", "Remove Background Image."},
    {"HoldingImageBtn", "Choose your background image."},
    {"ShowSuffixCheckBox", "Exclude file name extensions when printing file names onto photos"},
    {"ShowNameCheckBox", "Print File names on your printed and saved photos."},
    {"YellowSlider", "Yellow Slider"},
    {"CyanSlider", "Cyan Slider"},
    {"MagentaSlider", "Magenta Slider"},
    {"TextColorCanvas", "Text Color Swatch"},
    {"FontSizeField", "Font Size"},
    {"FontSizeArrows", "Font Size"},
    {"FontMenu", "Choose a font."},
    {"TextBackingCheck", "Add a black background for text"},
    {"ItalicBtn", "Apply italic setting to text."},
    {"UnderlineBtn", "Apply underline setting to text."},
    {"BoldBtn", "Apply boldface setting to text."},
    {"AlignRightBtn", "Align Text Right"},
    {"AlignCenterBtn", "Align Text Center"},
    {"AlignLeftBtn", "Align Text Left"},
};

// The controls that keep their distance to the bottom edge as the height follows the page.
const char* const kBottomAnchored[] = {"StaticText4", "SettingsNameText", "BevelButton1", "CheckBox1", "PushButton2", "PushButton1"};

// Content height for a page index: 599 for "Display Grid", 321 for "Backgrounds", and 431 for
// "Text Options" or any other index.
int heightForPage(int page) { return page == 0 ? 599 : page == 1 ? 321 : 431; }

// Keeps the widget's font family and replaces size and weight. Leaving out the last argument
// therefore also turns an existing bold off.
void setTextStyle(QWidget* w, int pixels, bool bold = false)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    w->setFont(f);
}

// Fills a typed member pointer from the name map. A missing name and a control of another class
// both end as null without an error, so a misspelt name or a changed kind in a table shows up only
// where the member is used.
template <class T>
void get(T*& member, const std::map<std::string, platform::Control*>& controls, const char* name)
{
    // The cast is checked at run time because the map knows its entries only as Control; it also
    // needs the full class definitions, which is why the control headers are included here.
    auto it = controls.find(name);
    member = it == controls.end() ? nullptr : dynamic_cast<T*>(it->second);
}

}

// The three calls at the end must stay in this order. bindHandlers skips controls whose pointers
// are still null and bindWindowHandlers uses its pointers unchecked, so both need createControls
// to have run. Binding last also means that the starting values set in createControls reach none
// of these handlers.
PrefsWindow::PrefsWindow() : platform::Window(Kind::Sheet)
{
    setTitle("Preferences Window");
    // A minimize button and no close box: the editor is left through Save, Cancel or the wizard box.
    setWindowFlag(Qt::CustomizeWindowHint, true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedContentSize(kWidth, kOpeningHeight);
    createControls();
    bindHandlers();
    bindWindowHandlers();
}

PrefsWindow::~PrefsWindow() = default;

// Looks the name up exactly, including its case, and changes nothing when it is unknown. Code in
// this file that relies on a control being there uses controls_.at instead, which throws.
platform::Control* PrefsWindow::control(const std::string& name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

// Creates the controls in table order, with the tab panel between the two tables, then adds help
// tags, fills the member pointers and sets starting states. Each stage uses the results of the one
// before it.
void PrefsWindow::createControls()
{
    // Starts with the window's content and grows during the build: the tab pages are added after
    // the panel is made, and each group box adds itself.
    std::map<std::string, QWidget*> parents{{"window", content()}};
    auto make = [&](const Place& p) {
        // Throws std::out_of_range when the parent was not made yet or is misspelt, so a mistake
        // in the tables shows as soon as the window is built.
        QWidget* parent = parents.at(p.parent);
        platform::Control* c = nullptr;
        switch (p.kind) {
        case ControlKind::Label: c = new platform::Label(parent, p.name, p.left, p.top, p.width, p.height, p.text); break;
        case ControlKind::TextField: c = new platform::TextField(parent, p.name, p.left, p.top, p.width, p.height, p.text); break;
        case ControlKind::CheckBox: c = new platform::CheckBox(parent, p.name, p.left, p.top, p.width, p.height, p.text); break;
        case ControlKind::Slider: c = new platform::Slider(parent, p.name, p.left, p.top, p.width, p.height); break;
        case ControlKind::PushButton: c = new platform::PushButton(parent, p.name, p.left, p.top, p.width, p.height, p.text); break;
        case ControlKind::Bevel: c = new platform::BevelButton(parent, p.name, p.left, p.top, p.width, p.height, p.text); break;
        case ControlKind::Canvas: c = new platform::Canvas(parent, p.name, p.left, p.top, p.width, p.height); break;
        // A group is both a control and a possible parent, so it is entered in parents under its
        // own name. GroupBox4 can thus hold ColorGroup, which in turn holds the colour sliders.
        case ControlKind::Group: {
            auto* g = new platform::GroupBox(parent, p.name, p.left, p.top, p.width, p.height, p.text);
            parents[p.name] = g;
            c = g;
            break;
        }
        case ControlKind::Arrows: c = new platform::UpDownArrows(parent, p.name, p.left, p.top, p.width, p.height); break;
        case ControlKind::Rectangle: c = new platform::Rectangle(parent, p.name, p.left, p.top, p.width, p.height); break;
        case ControlKind::Popup: c = new platform::PopupMenu(parent, p.name, p.left, p.top, p.width, p.height); break;
        }
        controls_[p.name] = c;
    };

    for (const Place& p : kBeforeTabs) {
        make(p);
        // The timer is no table row; it is made when the loop passes "PushButton2". Renaming that
        // row would leave the pointer null, and bindWindowHandlers uses it unchecked.
        if (std::string(p.name) == "PushButton2") PrefsCloseTimer = new platform::Timer(this, 0, 100);
    }
    TabPanel1 = new platform::TabPanel(content(), "TabPanel1", 10, 7, 493, 507, {"Display Grid", "Backgrounds", "Text Options"});
    // The panel is not in the tables either, so it is entered by hand and control("TabPanel1") can
    // find it.
    controls_["TabPanel1"] = TabPanel1;
    // Registers the pages as "page0" to "page2" before the second table is read, because its rows
    // name them as parents. The count of three matches the three captions given to the panel.
    for (int page = 0; page < 3; ++page) parents["page" + std::to_string(page)] = TabPanel1->Page(page);
    for (const Place& p : kAfterTabs) make(p);

    // Each tag needs an existing control, as at() throws otherwise. This has to come after both
    // tables, since the tags cover controls from the pages.
    for (const auto& [name, tag] : kHelpTags) controls_.at(name)->setHelpTag(tag);

    get(PushButton1, controls_, "PushButton1");
    get(PushButton2, controls_, "PushButton2");
    get(StaticText4, controls_, "StaticText4");
    get(BevelButton1, controls_, "BevelButton1");
    get(CheckBox1, controls_, "CheckBox1");

    get(SettingsNameText, controls_, "SettingsNameText");
    get(ShrinkSlider, controls_, "ShrinkSlider");
    get(gutterpercentText, controls_, "gutterpercentText");
    get(GridSlider, controls_, "GridSlider");
    get(GridText, controls_, "GridText");
    get(MaxLandscapeCheckBox, controls_, "MaxLandscapeCheckBox");
    get(LandscapeFillText1, controls_, "LandscapeFillText1");
    get(LandscapeFillCheckbox, controls_, "LandscapeFillCheckbox");
    get(LandscapeFillText, controls_, "LandscapeFillText");
    get(DropShadowCheckBox, controls_, "DropShadowCheckBox");
    get(dropshadowstatic, controls_, "dropshadowstatic");
    get(FeatureImage, controls_, "FeatureImage");
    get(HeaderSpaceText, controls_, "HeaderSpaceText");
    get(HeaderArrows, controls_, "HeaderArrows");
    get(HeaderSpaceStatic, controls_, "HeaderSpaceStatic");
    get(ImageGrid, controls_, "ImageGrid");
    get(PageBGRemoveBtn, controls_, "PageBGRemoveBtn");
    get(PageBackgroundCanvas, controls_, "PageBackgroundCanvas");
    get(PageBackgroundText, controls_, "PageBackgroundText");
    get(BGBtn, controls_, "BGBtn");
    get(HoldingImageRemoveBtn, controls_, "HoldingImageRemoveBtn");
    get(HoldingImageText, controls_, "HoldingImageText");
    get(HoldingImageBtn, controls_, "HoldingImageBtn");
    get(HoldingImageCanvas, controls_, "HoldingImageCanvas");
    get(ShowSuffixCheckBox, controls_, "ShowSuffixCheckBox");
    get(ShowNameCheckBox, controls_, "ShowNameCheckBox");
    get(ColorGroup, controls_, "ColorGroup");
    get(YellowSlider, controls_, "YellowSlider");
    get(CyanSlider, controls_, "CyanSlider");
    get(MagentaSlider, controls_, "MagentaSlider");
    get(RedField, controls_, "RedField");
    get(GreenField, controls_, "GreenField");
    get(BlueField, controls_, "BlueField");
    get(TextColorCanvas, controls_, "TextColorCanvas");
    get(FontGroup, controls_, "FontGroup");
    get(FontSizeField, controls_, "FontSizeField");
    get(FontSizeArrows, controls_, "FontSizeArrows");
    get(FontMenu, controls_, "FontMenu");
    get(TextBackingCheck, controls_, "TextBackingCheck");
    get(ItalicBtn, controls_, "ItalicBtn");
    get(UnderlineBtn, controls_, "UnderlineBtn");
    get(BoldBtn, controls_, "BoldBtn");
    get(TextPreviewCanvas, controls_, "TextPreviewCanvas");
    get(AlignRightBtn, controls_, "AlignRightBtn");
    get(AlignCenterBtn, controls_, "AlignCenterBtn");
    get(AlignLeftBtn, controls_, "AlignLeftBtn");
    get(DovecraneCheckBox, controls_, "DovecraneCheckBox");
    get(FolderCheckBox, controls_, "FolderCheckBox");
    get(ThumbSelectCheckBox, controls_, "ThumbSelectCheckBox");

    // Settings beyond place and text, before any handler is bound.
    PushButton1->setDefault(true);
    // Both output boxes start disabled, and ThumbSelectCheckBox_Action enables them while its box
    // is ticked.
    FolderCheckBox->setEnabled(false);
    DovecraneCheckBox->setEnabled(false);
    // The two slider ranges are those previewLayout is described for: shrink 0 to 50 and 1 to 15
    // images per row.
    ShrinkSlider->setMinimum(0);
    ShrinkSlider->setMaximum(50);
    GridSlider->setMinimum(1);
    GridSlider->setMaximum(15);
    // One image per row matches the "One-Up" text the table gives GridText. The slider's handler
    // is not bound yet, so the preview is not composed here.
    GridSlider->setValue(1);
    for (platform::Slider* s : {ShrinkSlider, GridSlider}) s->setPageStep(1);
    for (platform::Slider* s : {YellowSlider, CyanSlider, MagentaSlider}) s->setPageStep(20);
    // Labels without a member pointer are reached through the map. The static_cast is unchecked
    // and relies on the table giving these names the kind Label.
    static_cast<platform::Label*>(controls_.at("StaticText3"))->setAlignment(platform::Label::Align::Right);
    for (const char* name : {"LandscapeFillText1", "LandscapeFillText", "dropshadowstatic"})
        setTextStyle(controls_.at(name)->asWidget(), 10);
    LandscapeFillText->setMultiline(true);
    dropshadowstatic->setMultiline(true);
    HeaderSpaceText->setAlignment(platform::TextField::Align::Right);
    setTextStyle(ShowSuffixCheckBox, 11, true);
    setTextStyle(ShowNameCheckBox, 11, true);
    // Together with the two groups disabled below, this is the state ShowNameCheckBox_Action
    // produces for an unticked box, so the page agrees with that box from the start.
    ShowSuffixCheckBox->setEnabled(false);
    for (const char* name : {"BrightnessText111", "BrightnessText11", "BrightnessText1"})
        static_cast<platform::Label*>(controls_.at(name))->setTextSize(12);
    static_cast<platform::Label*>(controls_.at("BrightnessText11"))->setAlignment(platform::Label::Align::Center);
    for (const char* name : {"AutoIncrementStatic1", "AutoIncrementStatic11", "AutoIncrementStatic111"})
        static_cast<platform::Label*>(controls_.at(name))->setTextSize(11);
    for (platform::TextField* f : {RedField, GreenField, BlueField}) f->setAlignment(platform::TextField::Align::Center);
    ColorGroup->setEnabled(false);
    FontGroup->setEnabled(false);
    setTextStyle(TextBackingCheck, 12);
    TextBackingCheck->setValue(true);
    using namespace ProjectPictures;
    // Pairs each toggle button with the function that supplies its "off" picture; the functions
    // are called in the loop below. The centre button is switched on later, in FontGroup_Open.
    const std::pair<platform::BevelButton*, platform::Picture& (*)()> toggles[] = {
        {ItalicBtn, italic_off_icon}, {UnderlineBtn, underline_off_icon}, {BoldBtn, bold_off_icon},
        {AlignRightBtn, right_align_icon}, {AlignCenterBtn, center_align_icon}, {AlignLeftBtn, left_align_icon}};
    for (auto [button, icon] : toggles) {
        // The buttons serve as on/off switches: the form's handlers read the state from Value()
        // and choose the picture to match.
        button->setSticky(true);
        button->setIcon(icon());
    }
    BevelButton1->setIcon(keyboard_Icon());
    // The remove pictures stay hidden while there is nothing to remove; pickPicture shows the one
    // for its row and removePicture hides it again.
    for (platform::Canvas* remove : {PageBGRemoveBtn, HoldingImageRemoveBtn}) {
        remove->setBackdrop(RemoveBtn());
        remove->setVisible(false);
    }
}

// Connects the controls that belong to the window and not to the form. The pointers are used
// unchecked, so each of these controls has to be in the tables or made in createControls.
void PrefsWindow::bindWindowHandlers()
{
    // Returning true claims the press, and the saving itself is attached to the release. Cancel,
    // by contrast, uses the ordinary action.
    PushButton1->onMouseDown = [](int, int) { return true; };
    PushButton1->onMouseUp = [this](int, int) { saveButtonReleased(); };
    PushButton2->onAction = [this] { PushButton2_Action(); };
    // The timer does nothing useful until CheckBox1_Action sets its mode to 1.
    PrefsCloseTimer->Action = [this] { PrefsCloseTimer_Action(); };
    TabPanel1->onChange = [this] { TabPanel1_Change(); };
    BevelButton1->onAction = [this] { BevelButton1_Action(); };
    SettingsNameText->onOpen = [this] { SettingsNameText_Open(); };
    CheckBox1->onAction = [this] { CheckBox1_Action(); };
}

// Closes without storing the form. A change of the wizard box is not undone by this, because
// CheckBox1_Action stores it at the moment of the click.
void PrefsWindow::PushButton2_Action() { Close(); }

void PrefsWindow::PrefsCloseTimer_Action() { Close(); }

// Fits the window to the chosen page. Tops are worked out from the opening positions in the tables
// and not from the current ones, so switching back and forth adds up no error. For page 1 the
// height is 321 and delta -278: Save moves from 558 to 280 and the tab panel shrinks from 507 to
// 229. For page 2 delta is -168 and Save sits at 390.
void PrefsWindow::TabPanel1_Change()
{
    const int height = heightForPage(TabPanel1->Value());
    const int delta = height - kOpeningHeight;
    setFixedContentSize(kWidth, height);
    for (const char* name : kBottomAnchored) {
        platform::Control* c = controls_.at(name);
        // Stays 0 if the name is in neither table, which would put the control above the content
        // on the shorter pages. A name in kBottomAnchored therefore needs a table row as well.
        int openingTop = 0;
        for (const Place& p : kBeforeTabs) if (std::string(p.name) == name) openingTop = p.top;
        for (const Place& p : kAfterTabs) if (std::string(p.name) == name) openingTop = p.top;
        c->setTop(openingTop + delta);
    }
    // 507 is the panel's height from createControls; the two numbers have to be changed together.
    TabPanel1->setHeight(507 + delta);
}

// Hands the settings name field to the keyboard window as the target of its typing, with this
// window as the second argument.
void PrefsWindow::BevelButton1_Action() { KeyboardWindow().showFor(SettingsNameText, this); }

// Stores the flag for ticking and unticking alike. Ticking also starts two timers, one that closes
// this editor and one in the command window, so the close runs from PrefsCloseTimer_Action and not
// inside this click's own handler.
void PrefsWindow::CheckBox1_Action()
{
    storeWizardFlag(CheckBox1->Value());
    if (CheckBox1->Value()) {
        PrefsCloseTimer->setMode(1);
        CommandWindow().OpenWizard->setMode(1);
    }
}

// A stored set has to be read before finishOpening, which uses the font name, the background name
// and the slider values to complete the page. For a new set the controls keep their starting
// values.
void PrefsWindow::Event_Open()
{
    if (Items::UpdatePrefs) GetSettings();
    finishOpening();
}

// Returns true when the key has been dealt with and false for other keys, Return among them.
bool PrefsWindow::Event_KeyDown(const std::string& key)
{
    // Escape presses the cancel button; Return does not save (saving is the mouse's).
    if (key == std::string(1, char(27))) {
        PushButton2_Action();
        return true;
    }
    return false;
}

// The form's save code ends through this hook, since the form itself does not know what kind of
// window hosts it.
void PrefsWindow::closeAfterSave() { Close(); }

// Both accessors go through the same slot. Code that merely wants to notify an open editor should
// use the second one and test for null, because the first one opens a window as a side effect.
class PrefsWindow& PrefsWindow() { return slot.get(); }
class PrefsWindow* PrefsWindowIfOpen() { return slot.existing(); }
