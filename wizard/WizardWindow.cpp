/*
 * Builds and runs a five-page settings wizard: a welcome page, then layout, images, text and
 * naming. The constructor creates the controls for a height of 487, and opening raises the window
 * and loads a stored set if one was asked for. From then on the panel's value is the single record
 * of the current page: buttons set it, its change handler picks the height and default button, and
 * the resize moves the bottom row. Loading, saving and most control handlers are shared with
 * another form and are only hooked up here. The user leaves by cancelling, by saving, or by a link
 * that hands over to the editor through a timer in the operator window.
 */
#include "wizard/WizardWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <cmath>

#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Line.h"
#include "platform/MessageBox.h"
#include "platform/PagePanel.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Rectangle.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"
#include "editor/KeyboardWindow.h"
#include "operator/CommandWindow.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "shell/ProjectPictures.h"

using namespace platform;

namespace {

// The one wizard window is kept here and shared by both accessors below. The word class is needed
// because the function WizardWindow hides the type of the same name.
WindowSlot<class WizardWindow> slot;

// The panel's tab strip lies this far above the content, out of sight.
constexpr int kPanelTop = -32;
// Navigation buttons and step indicators keep their distance from the lower edge.
constexpr int kBottomRowTop = 450;
// The welcome page's link, as laid out, ends this far short of the window's right edge.
constexpr int kLinkRightMargin = 15;

// Makes a label and applies only the styles asked for. A size of 0 leaves the label's own text
// size alone, so captions such as "Image Shrink:" pass none. Longer texts pass multiline as the
// last argument.
Label* label(QWidget* parent, const std::string& name, int left, int top, int width, int height,
             const std::string& text = {}, int size = 0, bool bold = false, bool multiline = false)
{
    auto* l = new Label(parent, name, left, top, width, height, text);
    if (size > 0) l->setTextSize(size);
    if (bold) l->setBold(true);
    if (multiline) l->setMultiline(true);
    return l;
}

// Starts from the widget's current font, so the family and other attributes stay and only size and
// weight change. The size is in pixels, which keeps the text in step with the pixel layout. Bold
// is set either way, so false also takes it off.
void setTextStyle(QWidget* w, int size, bool bold)
{
    QFont f = w->font();
    f.setPixelSize(size);
    f.setBold(bold);
    w->setFont(f);
}

}

WizardWindow::WizardWindow() : Window(Kind::Sheet)
{
    // Not resizable, no close box, a minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setTitle("Pellucarte Settings");
    // The layout coordinates below assume exactly this height. It has to be set before the
    // controls are made; Event_Resized then works from the difference to it.
    setFixedContentSize(kWidth, kLaidOutHeight);
    CreateControls();
}

// Hands the slot a way to make the window, so callers get the one wizard whether or not it was
// open. Use WizardWindowIfOpen to ask without opening it.
class WizardWindow& WizardWindow()
{
    return slot.get([] { return new class WizardWindow(); });
}

// Gives null when no wizard is open, which includes the time after Close().
class WizardWindow* WizardWindowIfOpen() { return slot.existing(); }

// Reads the panel directly. With no second copy of the page number, the two cannot disagree.
int WizardWindow::Page() const { return StepsPanel->Value(); }

// The order matters. The window level comes first because it makes the panel whose pages the later
// steps use as parents. The navigation follows the pages, and the handlers are bound last, when
// the controls they refer to exist and their starting values have been set without setting the
// handlers off.
void WizardWindow::CreateControls()
{
    createWindowLevel();
    createWelcome();
    createIndicators();
    createStep1();
    createStep2();
    createStep3();
    createStep4();
    createNavigation();
    bindHandlers();
    // These two handlers are this window's own additions, set after the shared binding.
    SettingsNameText->onOpen = [this] { SettingsNameText_Open(); };
    BevelButton1->onAction = [this] { BevelButton1_Action(); };
}

// Makes what belongs to no single page: controls parked outside the visible area, and the panel
// that holds the pages.
void WizardWindow::createWindowLevel()
{
    QWidget* c = content();
    // Beyond the right edge and above the top: kept for the set's load and save, never reached.
    ThumbSelectCheckBox = new CheckBox(c, "ThumbSelectCheckBox", 760, 100, 180, 20, "Enable Thumbnail Selection");
    FolderCheckBox = new CheckBox(c, "FolderCheckBox", 760, 130, 180, 20, "Output to Folder");
    FolderCheckBox->setEnabled(false);
    DovecraneCheckBox = new CheckBox(c, "DovecraneCheckBox", 760, 160, 180, 20, "Output to Dovecrane");
    DovecraneCheckBox->setEnabled(false);
    // Being out of view does not stop the Tab key in Qt. Without this the focus could wander to
    // boxes the user cannot see.
    for (CheckBox* box : {ThumbSelectCheckBox, FolderCheckBox, DovecraneCheckBox}) box->setFocusPolicy(Qt::NoFocus);

    // Each row holds the address of a member pointer, so one loop can both create the button and
    // store it in its field. The icons are functions, called when the button is made.
    struct Align { BevelButton** button; const char* name; int left; Picture& (*icon)(); const char* tag; };
    const Align aligns[] = {
        {&AlignLeftBtn, "AlignLeftBtn", 758, ProjectPictures::left_align_icon, "Align Text Left"},
        {&AlignCenterBtn, "AlignCenterBtn", 780, ProjectPictures::center_align_icon, "Align Text Center"},
        {&AlignRightBtn, "AlignRightBtn", 802, ProjectPictures::right_align_icon, "Align Text Right"},
    };
    for (const Align& a : aligns) {
        // Placed above the top edge and right of it: 20 high at -45, a button ends at -25, and 758
        // is already past the window's width of 727.
        auto* b = new BevelButton(c, a.name, a.left, -45, 25, 20);
        b->setSticky(true);
        b->setIcon(a.icon());
        b->setHelpTag(a.tag);
        *a.button = b;
    }

    // The height makes up for the raised top: 487 + 32 = 519, so the panel ends level with the
    // lower edge. The last argument is the number of pages.
    StepsPanel = new PagePanel(c, "StepsPanel", 0, kPanelTop, kWidth, kLaidOutHeight - kPanelTop, 5);
    StepsPanel->onChange = [this] { StepsPanel_Change(); };
}

// The sentence in StaticText13 has a gap after its first line, which the link is meant to fill.
// The link is created after the sentence, and Qt stacks later siblings on top, so the link
// receives the mouse where the two overlap.
void WizardWindow::createWelcome()
{
    QWidget* p = StepsPanel->Page(0);
    StaticText12 = label(p, "StaticText12", 217, 44, 292, 32, "Pellucarte™ Setup Wizard", 20, true);
    StaticText12->setAlignment(Label::Align::Center);
    Canvas1 = new Canvas(p, "Canvas1", 16, 158, 128, 119);
    Canvas1->setBackdrop(ProjectPictures::pellucarte_wizard_window());
    StaticText5 = label(p, "StaticText5", 156, 160, 479, 38,
                        "There are a few items that need to be set before using Pellucarte™. This setup wizard will "
                        "guide you through each, step by step. ",
                        12, false, true);
    StaticText13 = label(p, "StaticText13", 156, 201, 479, 52,
                         "Once you become comfortable with the setup process, you can use the\r"
                         "for editing existing setups as well as accessing more advanced options like green screen "
                         "and color control.",
                         12, false, true);
    // The laid-out bounds end at 572 + 140 = 712, which is the limit placeLink keeps to. Left, top
    // and width are replaced there; only the height of 18 stays.
    StaticText15 = label(p, "StaticText15", 572, 199, 140, 18, "Preferences Window", 12, true);
    StaticText15->setUnderline(true);
    StaticText15->setTextColor(QColor(0x0C, 0x4A, 0xA9));
    StaticText15->setCursor(Qt::PointingHandCursor);
    StaticText15->onMouseDown = [this](int, int) { return StaticText15_MouseDown(); };
    // Must follow the text and font settings of both labels, because it measures them.
    placeLink();
    StaticText16 = label(p, "StaticText16", 156, 258, 479, 38,
                         "Press the Continue Button to begin or the Cancel Button to open the Preferences Window.",
                         12, false, true);
}

// The link carries the first line of the sentence on: it starts where that line ends. Where the
// fonts leave no room for it there, it opens the second line, and that line reads on after it.
void WizardWindow::placeLink()
{
    const QFontMetrics text(StaticText13->font());
    // The literal breaks its line with '\r', but the split below looks for '\n', so it has to work
    // on the text as displayText returns it.
    const QString sentence = displayText(StaticText13->Text());
    const QString firstLine = sentence.section('\n', 0, 0);
    // The 4 extra pixels are slack, so that the last letter is not cut off at the label's edge.
    const int width = QFontMetrics(StaticText15->font()).horizontalAdvance(qs(StaticText15->Text())) + 4;
    // Adds a space after the first line, so the link reads as the next word. If that line with its
    // space measures 390, the link starts at 156 + 390 = 546.
    int left = StaticText13->Left() + text.horizontalAdvance(firstLine + ' ');
    int top = StaticText13->Top();
    // The limit is 727 - 15 = 712. A link 140 wide fits when it starts at 572 or earlier; from 573
    // on it goes to the second line.
    if (left + width > kWidth - kLinkRightMargin) {
        left = StaticText13->Left();
        top += text.lineSpacing();
        // Unbreakable spaces hold the link's place at the start of the second line.
        const QChar hold(0x00A0);
        // Measured in fractions because an error here is multiplied by the number of spaces. With
        // a step of 3.6 and a width of 124, the result is 35 spaces covering 126. A step rounded
        // to 4 would give 31 spaces covering under 112, and the text would run into the link.
        const qreal step = QFontMetricsF(StaticText13->font()).horizontalAdvance(hold);
        const int holds = static_cast<int>(std::ceil(width / step));
        // Rebuilds the sentence as first line, gap, rest. section('\n', 1) takes everything after
        // the first break. Ordinary spaces could be used as a wrapping point, which would pull the
        // gap apart. The text goes straight to QLabel, since it is already in display form.
        StaticText13->QLabel::setText(firstLine + '\n' + QString(holds, hold) + sentence.section('\n', 1));
    }
    // Applies to both cases; the height is kept as laid out.
    StaticText15->setBounds(left, top, width, StaticText15->Height());
}

// The picture for a step never changes at run time. The marked step seems to move only because
// each page shows a row of its own.
void WizardWindow::createIndicators()
{
    // Each step page carries its own row, its own step in the current-step picture.
    using Get = Picture& (*)();
    const Get plain[] = {ProjectPictures::step1, ProjectPictures::step2, ProjectPictures::step3, ProjectPictures::step4};
    const Get current[] = {ProjectPictures::step1a, ProjectPictures::step2a, ProjectPictures::step3a, ProjectPictures::step4a};
    // The names and the field addresses must stay in the same left-to-right order, since the
    // position in the list decides which step a canvas stands for.
    struct Row { int page; std::array<Canvas**, 4> canvases; std::array<const char*, 4> names; };
    const Row rows[] = {
        {1, {&Canvas3, &Canvas4, &Canvas5, &Canvas6}, {"Canvas3", "Canvas4", "Canvas5", "Canvas6"}},
        {2, {&Canvas13, &Canvas12, &Canvas11, &Canvas10}, {"Canvas13", "Canvas12", "Canvas11", "Canvas10"}},
        {3, {&Canvas15, &Canvas16, &Canvas19, &Canvas18}, {"Canvas15", "Canvas16", "Canvas19", "Canvas18"}},
        {4, {&Canvas23, &Canvas24, &Canvas22, &Canvas25}, {"Canvas23", "Canvas24", "Canvas22", "Canvas25"}},
    };
    const int lefts[] = {10, 34, 58, 84};
    for (const Row& row : rows)
        for (int step = 0; step < 4; ++step) {
            auto* canvas = new Canvas(StepsPanel->Page(row.page), row.names[step], lefts[step], kBottomRowTop, 25, 25);
            // Steps count from 0 and pages from 1, hence the + 1: on page 3 the canvas at index 2
            // gets step3a and the other three get plain pictures.
            canvas->setBackdrop(step + 1 == row.page ? current[step]() : plain[step]());
            *row.canvases[step] = canvas;
        }
    // These three span the row's place on pages 1, 2 and 4 and get no backdrop. They are in
    // Event_Resized's list as well, so they move with the row.
    Canvas2 = new Canvas(StepsPanel->Page(1), "Canvas2", 10, kBottomRowTop, 123, 25);
    Canvas8 = new Canvas(StepsPanel->Page(2), "Canvas8", 10, kBottomRowTop, 123, 25);
    Canvas20 = new Canvas(StepsPanel->Page(4), "Canvas20", 10, kBottomRowTop, 123, 25);
}

// This page needs the tall window: its lower group ends at 480 + 124 = 604. At the laid-out height
// the bottom row at 450 would lie across the groups; at 653 it stands at 616, below them.
void WizardWindow::createStep1()
{
    QWidget* p = StepsPanel->Page(1);
    GroupBox9 = new GroupBox(p, "GroupBox9", 20, 13, 687, 455);
    StaticText34 = label(p, "StaticText34", 34, 22, 400, 20, "Create Your Display Layout", 14, true);
    StaticText33 = label(p, "StaticText33", 34, 44, 605, 48,
                         "You can set the amount of images you wish to display on screen at a time. The settings "
                         "allow you to display photos from one-up to ten columns. Image Shrink allows for additional "
                         "space between images.",
                         12, false, true);
    ImageGrid = new Canvas(p, "ImageGrid", 123, 94, 480, 300);
    Rectangle1 = new Rectangle(p, "Rectangle1", 143, 400, 15, 15);
    Rectangle2 = new Rectangle(p, "Rectangle2", 161, 405, 10, 10);
    Rectangle3 = new Rectangle(p, "Rectangle3", 174, 409, 6, 6);
    // The last three numbers are minimum, maximum and starting value, here 0 to 50 from 0. The
    // text beside the caption starts empty.
    ShrinkSlider = new Slider(p, "ShrinkSlider", 143, 418, 170, 20, 0, 50, 0);
    ShrinkSlider->setPageStep(1);
    ShrinkSlider->setTickMarks(false);
    StaticText1 = label(p, "StaticText1", 143, 442, 90, 18, "Image Shrink:");
    gutterpercentText = label(p, "gutterpercentText", 235, 442, 40, 18);
    StaticText2 = label(p, "StaticText2", 411, 400, 15, 16, "-");
    StaticText3 = label(p, "StaticText3", 564, 400, 15, 16, "+");
    StaticText3->setAlignment(Label::Align::Right);
    // Runs from 1 to 10 columns. It starts at 1, which is why GridText can start as "One-Up"
    // without a handler having run.
    GridSlider = new Slider(p, "GridSlider", 411, 418, 168, 20, 1, 10, 1);
    GridSlider->setPageStep(1);
    GridSlider->setTickMarks(false);
    GridText = label(p, "GridText", 411, 442, 168, 18, "One-Up");

    GroupBox1 = new GroupBox(p, "GroupBox1", 20, 480, 687, 124);
    StaticText35 = label(p, "StaticText35", 34, 490, 300, 20, "One-Up Image Options", 14, true);
    StaticText36 = label(p, "StaticText36", 44, 516, 473, 77,
                         "There may be instances where you wish to maximize the size of your image to "
                         "proportionately fill the screen or you wish your landscape shots to fill the entire "
                         "screen. Maximize Height and Landscape Fill Screen allow you to do both, respectively.\r"
                         "These features only work with your grid set to show one-up.",
                         12, false, true);
    MaxLandscapeCheckBox = new CheckBox(p, "MaxLandscapeCheckBox", 538, 499, 160, 20, "Maximize Height");
    MaxLandscapeCheckBox->setHelpTag("This will force landscape photos to maximum size.");
    // A separate label under the check box, so it does not follow the box by itself;
    // GridSlider_ValueChanged in this class dims it.
    LandscapeFillText1 = label(p, "LandscapeFillText1", 558, 519, 130, 14, "(Proportionate)", 10);
    LandscapeFillCheckbox = new CheckBox(p, "LandscapeFillCheckbox", 538, 548, 165, 20, "Landscape Fill Screen");
    LandscapeFillText = label(p, "LandscapeFillText", 558, 568, 130, 28, "(Cropping may occur)", 10, false, true);
}

// Also laid out for the tall window, with the last group ending at 352 + 208 = 560. The two image
// groups are built alike: a button, a text that starts as "Not Set", a preview and a small remove
// picture.
void WizardWindow::createStep2()
{
    QWidget* p = StepsPanel->Page(2);
    const std::string backgroundTag = "Choose your background image.";
    const std::string removeTag = "Remove Background Image.";

    GroupBox10 = new GroupBox(p, "GroupBox10", 20, 13, 687, 148);
    StaticText18 = label(p, "StaticText18", 34, 24, 300, 20, "Page Backround", 14, true);
    StaticText17 = label(p, "StaticText17", 34, 48, 655, 36,
                         "A background image can be set to your slide show pages. Keep in mind that your background "
                         "image should match the pixel width and height of the screen your slide show is running.",
                         12, false, true);
    BGBtn = new BevelButton(p, "BGBtn", 34, 109, 129, 22, "Set Background");
    BGBtn->setHelpTag(backgroundTag);
    PageBackgroundText = label(p, "PageBackgroundText", 175, 112, 206, 18, "Not Set");
    PageBackgroundCanvas = new Canvas(p, "PageBackgroundCanvas", 395, 93, 55, 55);
    PageBGRemoveBtn = new Canvas(p, "PageBGRemoveBtn", 453, 93, 14, 14);
    PageBGRemoveBtn->setBackdrop(ProjectPictures::RemoveBtn());
    PageBGRemoveBtn->setHelpTag(removeTag);
    // There is nothing to remove while the text says "Not Set", so the remove picture starts
    // hidden. The holding image below does the same.
    PageBGRemoveBtn->setVisible(false);

    GroupBox11 = new GroupBox(p, "GroupBox11", 20, 171, 687, 169);
    StaticText8 = label(p, "StaticText8", 34, 182, 300, 20, "Holding Image", 14, true);
    StaticText37 = label(p, "StaticText37", 34, 206, 655, 54,
                         "A holding image is the image that is shown when your slide show does not have images to "
                         "display. \rLike a Page Background, it is advised that you create your holding image with "
                         "the same dimensions of the screen you wish to display it on.",
                         12, false, true);
    HoldingImageBtn = new BevelButton(p, "HoldingImageBtn", 34, 288, 129, 22, "Set Holding Image");
    HoldingImageBtn->setHelpTag(backgroundTag);
    HoldingImageText = label(p, "HoldingImageText", 175, 291, 206, 18, "Not Set");
    HoldingImageCanvas = new Canvas(p, "HoldingImageCanvas", 395, 271, 55, 55);
    HoldingImageRemoveBtn = new Canvas(p, "HoldingImageRemoveBtn", 453, 271, 14, 14);
    HoldingImageRemoveBtn->setBackdrop(ProjectPictures::RemoveBtn());
    HoldingImageRemoveBtn->setHelpTag(removeTag);
    HoldingImageRemoveBtn->setVisible(false);

    GroupBox12 = new GroupBox(p, "GroupBox12", 20, 352, 687, 208);
    StaticText38 = label(p, "StaticText38", 34, 362, 300, 20, "Other Image Options", 14, true);
    const std::string headerTag =
        "By setting your Header Space, you can avoid images overlapping your logo or other headings you place "
        "at the top of the page.";
    HeaderSpaceStatic = label(p, "HeaderSpaceStatic", 34, 400, 92, 18, "Header Space:");
    HeaderSpaceStatic->setHelpTag(headerTag);
    // The arrows, the caption and the field share one help tag, so the hint appears wherever the
    // mouse rests on the trio.
    HeaderArrows = new UpDownArrows(p, "HeaderArrows", 128, 396, 13, 23);
    HeaderArrows->setHelpTag(headerTag);
    HeaderSpaceText = new TextField(p, "HeaderSpaceText", 145, 397, 33, 22, "0");
    HeaderSpaceText->setAlignment(TextField::Align::Right);
    HeaderSpaceText->setHelpTag(headerTag);
    StaticText39 = label(p, "StaticText39", 34, 428, 222, 122,
                         "Header Space forces your slideshow to display below a specified point from the top of "
                         "your screen.\r\rThis ensures that your photos will not cover a logo or header you've "
                         "created on your background image.",
                         12, false, true);
    // The two lines divide the group into three columns with 10 pixels on either side: the first
    // column ends at 34 + 222 = 256, the line stands at 266 and the next column starts at 276. The
    // second line at 501 follows the same rule.
    Line1 = new Line(p, "Line1", 266, 391, 266, 548, QColor(0x90, 0x90, 0x90));
    FeatureImage = new CheckBox(p, "FeatureImage", 276, 397, 215, 20, "Feature Incoming Images");
    FeatureImage->setHelpTag(
        "Selecting to feature incoming images will show new images (1-UP) as soon as they are detected.\r\r"
        "New images will also be added to your running slideshow.");
    StaticText40 = label(p, "StaticText40", 276, 428, 215, 122,
                         "Feature Incoming Images allows you to temporarily suspend your normal slideshow to "
                         "showcase new images.\rThis option will show new images in a one-up layout, then return to "
                         "the normal slideshow.",
                         12, false, true);
    Line2 = new Line(p, "Line2", 501, 391, 501, 548, QColor(0x90, 0x90, 0x90));
    DropShadowCheckBox = new CheckBox(p, "DropShadowCheckBox", 511, 397, 180, 20, "Drop Shadow");
    dropshadowstatic = label(p, "dropshadowstatic", 530, 417, 160, 14, "Add shadow to images", 10);
    StaticText41 = label(p, "StaticText41", 511, 436, 188, 114,
                         "Turning this feature on will add a drop shadow to your photos. If you wish to use the drop "
                         "shaodow feature, be sure to use a background light enough for the shadow to be seen.",
                         12, false, true);
}

// Fits the lower window height, since its outer group ends at 13 + 423 = 436, above the bottom row
// at 450.
void WizardWindow::createStep3()
{
    QWidget* p = StepsPanel->Page(3);
    GroupBox13 = new GroupBox(p, "GroupBox13", 20, 13, 687, 423);
    StaticText9 = label(p, "StaticText9", 34, 24, 300, 20, "Text On Photos", 14, true);
    StaticText10 = label(p, "StaticText10", 34, 48, 655, 92,
                         "You can tag your photos with their file names. Select the \"Print File Names on Photos\" "
                         "to enable.\rIf you wish to show your photo names without the \".jpg\" suffix, select the "
                         "\"Exclude Extension\" option.\r\rAttributes such as color, weight, size, font, underline, "
                         "and italics are easily set with the controls below.",
                         12, false, true);
    ShowNameCheckBox = new CheckBox(p, "ShowNameCheckBox", 128, 146, 230, 20, "Print File Names on Photos");
    setTextStyle(ShowNameCheckBox, 11, true);
    ShowNameCheckBox->setHelpTag("Print File names on your printed and saved photos.");
    ShowSuffixCheckBox = new CheckBox(p, "ShowSuffixCheckBox", 372, 146, 200, 20, "Exclude Extension");
    setTextStyle(ShowSuffixCheckBox, 11, true);
    ShowSuffixCheckBox->setHelpTag("Exclude file name extensions when printing file names onto photos");
    // Starts disabled, as do the two groups further down, so the page opens with the text options
    // dimmed.
    ShowSuffixCheckBox->setEnabled(false);

    GroupBox4 = new GroupBox(p, "GroupBox4", 118, 172, 490, 252, " ");
    BrightnessText1 = label(p, "BrightnessText1", 134, 190, 162, 16, "Text Color", 12);
    BrightnessText11 = label(p, "BrightnessText11", 340, 190, 245, 16, "Text Attributes", 12);
    BrightnessText11->setAlignment(Label::Align::Center);
    BrightnessText111 = label(p, "BrightnessText111", 340, 300, 245, 16, "Preview", 12);

    // Controls inside this group are given page coordinates, not group ones: the swatch at 141
    // sits 7 pixels inside a group that starts at 134. Keep to that when moving the group, as the
    // numbers of its children must change too.
    ColorGroup = new GroupBox(p, "ColorGroup", 134, 208, 162, 200);
    TextColorCanvas = new Canvas(ColorGroup, "TextColorCanvas", 141, 216, 107, 30);
    TextColorCanvas->setHelpTag("Text Color Swatch");
    // One row describes a label, a slider and a field on the same colour line. The field names
    // follow red, green and blue while the sliders are cyan, magenta and yellow, so RedField
    // stands beside CyanSlider. Go by this table, not by the names.
    struct Colour { Label** label; const char* labelName; const char* caption; Slider** slider; const char* sliderName;
                    const char* tip; TextField** field; const char* fieldName; int top; };
    const Colour colours[] = {
        {&AutoIncrementStatic1, "AutoIncrementStatic1", "Cyan", &CyanSlider, "CyanSlider", "Cyan Slider", &RedField, "RedField", 252},
        {&AutoIncrementStatic11, "AutoIncrementStatic11", "Magenta", &MagentaSlider, "MagentaSlider", "Magenta Slider", &GreenField, "GreenField", 302},
        {&AutoIncrementStatic111, "AutoIncrementStatic111", "Yellow", &YellowSlider, "YellowSlider", "Yellow Slider", &BlueField, "BlueField", 352},
    };
    // Created in the layout's order: yellow, cyan, magenta sliders, then the fields, then the labels.
    for (int i : {2, 0, 1}) {
        const Colour& c = colours[i];
        // Everything hangs on the row's top. For cyan, with 252, the label is at 252, the field at
        // 267 and the slider at 268. The range is 0 to 100, starting at 0 to match the "0" in the
        // field.
        auto* s = new Slider(ColorGroup, c.sliderName, 141, c.top + 16, 108, 20, 0, 100, 0);
        s->setPageStep(20);
        s->setTickMarks(false);
        s->setHelpTag(c.tip);
        *c.slider = s;
    }
    for (const Colour& c : colours) {
        auto* f = new TextField(ColorGroup, c.fieldName, 254, c.top + 15, 33, 22, "0");
        f->setAlignment(TextField::Align::Center);
        *c.field = f;
    }
    for (const Colour& c : colours) *c.label = label(ColorGroup, c.labelName, 141, c.top, 100, 14, c.caption, 11);

    // The size field, arrows, font menu, backing box and style buttons are children of this group,
    // so enabling or disabling the group switches them together.
    FontGroup = new GroupBox(p, "FontGroup", 340, 208, 245, 82);
    FontSizeField = new TextField(FontGroup, "FontSizeField", 528, 253, 45, 22, "24");
    FontSizeField->setHelpTag("Font Size");
    FontSizeArrows = new UpDownArrows(FontGroup, "FontSizeArrows", 512, 252, 13, 24);
    FontSizeArrows->setHelpTag("Font Size");
    FontMenu = new PopupMenu(FontGroup, "FontMenu", 348, 253, 158, 22);
    FontMenu->setHelpTag("Choose a font.");
    TextBackingCheck = new CheckBox(FontGroup, "TextBackingCheck", 440, 217, 140, 20, "Use Black Backing");
    setTextStyle(TextBackingCheck, 12, false);
    // Backing is on for a new set. The value is set here, before bindHandlers runs.
    TextBackingCheck->setValue(true);
    TextBackingCheck->setHelpTag("Add a black background for text");
    // The rows run from right to left on screen: bold at 348, underline at 377, italic at 406,
    // each 25 wide with a gap of 4. The buttons are sticky and start with their "off" icons.
    struct Style { BevelButton** button; const char* name; int left; Picture& (*icon)(); const char* tip; };
    const Style styles[] = {
        {&ItalicBtn, "ItalicBtn", 406, ProjectPictures::italic_off_icon, "Apply italic setting to text."},
        {&UnderlineBtn, "UnderlineBtn", 377, ProjectPictures::underline_off_icon, "Apply underline setting to text."},
        {&BoldBtn, "BoldBtn", 348, ProjectPictures::bold_off_icon, "Apply boldface setting to text."},
    };
    for (const Style& s : styles) {
        auto* b = new BevelButton(FontGroup, s.name, s.left, 217, 25, 20);
        b->setSticky(true);
        b->setIcon(s.icon());
        b->setHelpTag(s.tip);
        *s.button = b;
    }
    // In Qt a disabled parent disables its children, so these two calls cover the controls created
    // inside the groups.
    FontGroup->setEnabled(false);
    ColorGroup->setEnabled(false);

    GroupBox5 = new GroupBox(p, "GroupBox5", 340, 318, 245, 77);
    // A child of the page, not of FontGroup, so the preview is not disabled along with the text
    // controls.
    TextPreviewCanvas = new Canvas(p, "TextPreviewCanvas", 346, 325, 233, 63);
}

// Fits the lower window height, as its group ends at 13 + 425 = 438. The name field is created
// empty; its text comes from the open handler or from a loaded set.
void WizardWindow::createStep4()
{
    QWidget* p = StepsPanel->Page(4);
    GroupBox14 = new GroupBox(p, "GroupBox14", 20, 13, 687, 425);
    StaticText19 = label(p, "StaticText19", 34, 26, 400, 28, "Setup Complete!", 20, true);
    // The text ends in a line break that asks for no room of its own: the 36 pixels have to hold
    // just the visible lines.
    StaticText44 = label(p, "StaticText44", 34, 64, 655, 36,
                         "Give your Setting a name. You can press the “Finish” button to save your settings – or hit "
                         "“previous” to go back and make changes.\r",
                         12, false, true);
    StaticText20 = label(p, "StaticText20", 34, 113, 100, 18, "Settings Name:");
    SettingsNameText = new TextField(p, "SettingsNameText", 136, 110, 137, 22);
    BevelButton1 = new BevelButton(p, "BevelButton1", 279, 114, 29, 13);
    BevelButton1->setIcon(ProjectPictures::keyboard_Icon());
    StaticText43 = label(p, "StaticText43", 34, 152, 400, 20, "Next Steps: Running Your Slideshow", 14, true);
    StaticText45 = label(p, "StaticText45", 34, 180, 655, 200,
                         "When you press the save button below and return to the Pellucarte™ Control Window, you "
                         "can begin your slideshow.\r\rThere are two more steps to complete:\r"
                         "• Choose a source folder (where to find your pictures)\r• Select a Setting\r\r"
                         "You can (optionally) set the speed of your slideshow as well as Stop, Pause, Step Forward, "
                         "and Step Backward through your slideshow pages.",
                         12, false, true);
}

// Each page has its own pair of buttons at the same two places. The forward button ends at 627 +
// 80 = 707, in line with the right edge of the group boxes.
void WizardWindow::createNavigation()
{
    struct Nav { int page; PushButton** back; const char* backName; const char* backCaption;
                 PushButton** forward; const char* forwardName; const char* forwardCaption; };
    const Nav navs[] = {
        {0, &PushButton9, "PushButton9", "Cancel", &PushButton3, "PushButton3", "Continue"},
        {1, &PushButton10, "PushButton10", "Previous", &PushButton4, "PushButton4", "Next"},
        {2, &PushButton11, "PushButton11", "Previous", &PushButton5, "PushButton5", "Next"},
        {3, &PushButton12, "PushButton12", "Previous", &PushButton6, "PushButton6", "Next"},
        {4, &PushButton13, "PushButton13", "Previous", &PushButton16, "PushButton16", "Save"},
    };
    for (const Nav& n : navs) {
        // The buttons are children of their page, so changing the page shows one pair and hides
        // the rest with no code of their own.
        QWidget* page = StepsPanel->Page(n.page);
        *n.back = new PushButton(page, n.backName, 510, kBottomRowTop, 80, 20, n.backCaption);
        *n.forward = new PushButton(page, n.forwardName, 627, kBottomRowTop, 80, 20, n.forwardCaption);
        (*n.back)->setAutoDefault(false);
        (*n.forward)->setAutoDefault(false);
    }
    // Has to wait until the loop has filled the forward buttons, because it reads them all. The
    // panel is on page 0 here, so "Continue" becomes the default.
    markForwardButton();
    // Each button shows its neighbouring page; Cancel asks first, and Save is the set's save.
    PushButton9->onMouseDown = [this](int, int) { return PushButton9_MouseDown(); };
    // Moving only sets the panel's value; height, row position and default button follow from
    // StepsPanel_Change. Each lambda copies its page number, since this table is gone when the
    // button is pressed. The copy is spelled out because a structured binding cannot be captured
    // by its plain name before C++20.
    const std::pair<PushButton*, int> moves[] = {
        {PushButton3, 1}, {PushButton10, 0}, {PushButton4, 2}, {PushButton11, 1},
        {PushButton5, 3}, {PushButton12, 2}, {PushButton6, 4}, {PushButton13, 3},
    };
    for (const auto& [button, page] : moves) button->onAction = [this, page = page] { StepsPanel->setValue(page); };
    // Save acts on the release of a press on it, never on a key.
    PushButton16->onMouseDown = [](int, int) { return true; };
    // Needs the handler above to return true on the press; the release is what starts the save.
    PushButton16->onMouseUp = [this](int, int) { PushButton16_MouseUp(); };
}

void WizardWindow::Event_Open()
{
    // The welcome page is this high only when the window opens. Coming back to it later gives the
    // lower height from StepsPanel_Change.
    setHeight(kOpenedHeight);
    // The controls exist since the constructor, so a stored set can be written straight into them.
    // With the flag off, the wizard opens for a new set.
    if (Items::UpdatePrefs) GetSettings();
    finishOpening();
}

void WizardWindow::Event_Resized()
{
    // The constructor sets the size before the panel is made, so a resize arriving that early has
    // nothing to place.
    if (!StepsPanel) return;
    // The panel grows with the window; the bottom rows keep their distance from the lower edge.
    StepsPanel->setHeight(Height() - kPanelTop);
    // Always worked out from the laid-out position, never from the current one, so repeated
    // resizes cannot add up. At 567 the row is at 530, at 653 it is at 616, and back at 487 it is
    // at 450 again.
    const int top = kBottomRowTop + Height() - kLaidOutHeight;
    // Covers the rows of the hidden pages too, so a page is in place before it is shown. A new
    // control in the bottom row must be added to this list, or it stays at 450. The null check
    // below covers a resize that comes while the controls are still being made.
    for (Control* c : std::initializer_list<Control*>{
             PushButton9, PushButton3, PushButton10, PushButton4, PushButton11, PushButton5, PushButton12,
             PushButton6, PushButton13, PushButton16, Canvas3, Canvas4, Canvas5, Canvas6, Canvas13, Canvas12,
             Canvas11, Canvas10, Canvas15, Canvas16, Canvas19, Canvas18, Canvas23, Canvas24, Canvas22, Canvas25,
             Canvas2, Canvas8, Canvas20})
        if (c) c->setTop(top);
}

// Runs for each page change, whether a button or other code set the panel's value. The resize that
// follows from setHeight moves the bottom row.
void WizardWindow::StepsPanel_Change()
{
    const int page = StepsPanel->Value();
    // Pages 1 and 2 have groups reaching down to 604 and 560, so they need 653. The other pages
    // end above 450 and use 487. Moving between pages 1 and 2 leaves the height as it is.
    setHeight(page == 1 || page == 2 ? kTallHeight : kLaidOutHeight);
    markForwardButton();
}

// The page on show marks its forward button as the default: the window has one default button.
void WizardWindow::markForwardButton()
{
    // The position in this list is the page number, so a new page needs its forward button at the
    // matching place. Previous buttons are left out, so Return does not lead backwards by default.
    PushButton* const forward[] = {PushButton3, PushButton4, PushButton5, PushButton6, PushButton16};
    const int page = StepsPanel->Value();
    // A value outside the five pages marks nothing and leaves the old default. The marks of the
    // other buttons are not cleared here; that is left to the platform's rule of one default
    // button per window.
    if (page >= 0 && page < int(std::size(forward))) forward[page]->setDefault(true);
}

// Asks first and closes only on a clear yes; no answer other than that leaves a trace. Nothing is
// stored and no timer is armed, so the next "Create" opens the wizard again. Close() comes last,
// with no use of the window's members after it.
bool WizardWindow::PushButton9_MouseDown()
{
    if (MessageBox("You are about to exit the Setup Wizard.\nAre you sure you wish to do this?", BoxButtons::YesNo,
                   BoxIcon::Question) == BoxAnswer::Yes)
        Close();
    return false;
}

// Hands over to the editor in three steps: store the flag, arm the timer, close. On a no it
// returns before the first of them, so nothing has changed.
bool WizardWindow::StaticText15_MouseDown()
{
    if (MessageBox("You are leaving the Setup Wizard and going to your Preferences settings.\n"
                   "Are you sure you wish to do this?",
                   BoxButtons::YesNo, BoxIcon::Question) != BoxAnswer::Yes)
        return false;
    // From now on "Create Slideshow Settings..." opens the editor. A flag that cannot be written is
    // reported; the switch goes on, the next "Create" then opens the wizard again.
    storeWizardFlag(false);
    // The timer belongs to the operator window and so outlives this one. The editor opens when it
    // fires, after the wizard has closed, so the two are not on screen together.
    CommandWindow().OpenPrefs->setMode(1);
    Close();
    return false;
}

void WizardWindow::GridSlider_ValueChanged()
{
    // The shared handler runs first and does the work common to both forms; the label handled
    // below exists for this window's layout.
    SettingsForm::GridSlider_ValueChanged();
    // The note under "Maximize Height" dims with it.
    LandscapeFillText1->setEnabled(GridSlider->Value() == 1);
}

// Passes the field that is to receive the typing as well as this window, so the on-screen keyboard
// can work for other fields and forms too.
void WizardWindow::BevelButton1_Action() { KeyboardWindow().showFor(SettingsNameText, this); }

// The save itself is shared code; this window adds only the trigger and, through closeAfterSave,
// the way it ends.
void WizardWindow::PushButton16_MouseUp() { saveButtonReleased(); }

// Unlike the link, this arms no timer and leaves the flag alone, so after a save the wizard
// remains the window that "Create" opens.
void WizardWindow::closeAfterSave() { Close(); }
