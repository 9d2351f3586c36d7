/*
 * Gives the settings editor's controls their behaviour, independent of the window that creates
 * them. The host fills the control pointers, calls bindHandlers, and calls finishOpening once any
 * stored values are in place. From then on grid changes run through MakeGrid, which also refreshes
 * the layout numbers to be stored, and caption changes run through TextColor and DrawText, which
 * read the controls afresh each time. Many controls are optional here and are tested for null;
 * pictures are kept as a name plus bytes in the form.
 */
#include "editor/SettingsForm.h"

#include <QFileInfo>
#include <algorithm>

#include "editor/EditorPreviews.h"
#include "editor/LayoutPreview.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Convert.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"
#include "shell/ProjectPictures.h"

using platform::sameText;
using platform::Val;
using platform::whole;

namespace {

// Stands in the menu when no font name is stored. selectStoredFont searches for this same text, so
// adding the row and finding it again must share one constant.
const char* const kSelectFont = "Select Font...";
const char* const kNotSet = "Not Set";

// Accepts character 13 or 3 as the first character of the key; an empty key is neither.
bool isReturnOrEnter(const std::string& key) { return !key.empty() && (key[0] == 13 || key[0] == 3); }

// The framework's decimal text of a number: no fraction for a whole number.
std::string numberText(double v)
{
    // 25.0 becomes "25", while 25.5 differs from its whole value and is written with up to 15
    // significant digits.
    if (v == static_cast<double>(whole(v))) return std::to_string(whole(v));
    return QString::number(v, 'g', 15).toStdString();
}

// Lets the handlers switch optional controls without testing each pointer. With Qt, disabling a
// group box also disables the controls inside it.
void setEnabled(QWidget* w, bool on)
{
    if (w) w->setEnabled(on);
}

}

// Turns typed text into a usable size: "24" gives 24, "3" gives 5 and "400" gives 300. The preview
// and the committed field share it, so they agree on the limits.
int32_t captionSizeOf(const std::string& text)
{
    return std::clamp(whole(Val(text)), 5, 300);
}

// One picture setting with the controls that show it, so that the background and the holding image
// share the same pick and remove code. The three control pointers may be null; the two string
// pointers lead to members of the form and are used unchecked.
struct SettingsForm::PictureRow {
    platform::Label* label;
    std::string* name;
    std::string* bytes;
    platform::Canvas* canvas;
    platform::Canvas* remove;
};

// Filled by position. Name and bytes have the same type, as have the canvas and the remove button,
// so swapping two of them would compile and mix up the data.
SettingsForm::PictureRow SettingsForm::backgroundRow()
{
    return {PageBackgroundText, &BackgroundName, &BackgroundImageString, PageBackgroundCanvas, PageBGRemoveBtn};
}

SettingsForm::PictureRow SettingsForm::holdingRow()
{
    return {HoldingImageText, &HoldingImageName, &HoldingImageString, HoldingImageCanvas, HoldingImageRemoveBtn};
}

// ---------------------------------------------------------------- previews

void SettingsForm::MakeGrid()
{
    // Without both sliders there is nothing to work from, and the stored layout numbers stay as
    // they are.
    if (!GridSlider || !ShrinkSlider) return;
    // The standard preview size stands in for a missing canvas, so the numbers below are still
    // worked out when nothing can be drawn.
    const int width = ImageGrid ? ImageGrid->Width() : kPreviewWidth;
    const int height = ImageGrid ? ImageGrid->Height() : kPreviewHeight;
    const PreviewLayout layout = previewLayout(GridSlider->Value(), ShrinkSlider->Value(), width, height);
    // These three are results and not inputs: any change of either slider has to pass through
    // here, or they would no longer match the sliders.
    TotalRows = layout.TotalRows;
    TotalColumns = layout.TotalColumns;
    TotalShrink = layout.TotalShrink;
    if (GridText) GridText->setText(layout.GridText);
    TheRefresh = drawPreview(layout, width, height, ProjectPictures::LargeSilhouette());
    if (ImageGrid) ImageGrid->setBackdrop(TheRefresh);
}

// The common refresh after any caption change: it repaints the colour swatch if its controls
// exist, then redraws the sample caption in any case. Handlers for font, size and style call it
// too.
void SettingsForm::TextColor()
{
    if (TextColorCanvas && CyanSlider && MagentaSlider && YellowSlider)
        TextColorCanvas->setBackdrop(colourSwatch(CyanSlider->Value(), MagentaSlider->Value(), YellowSlider->Value(),
                                                  TextColorCanvas->Width(), TextColorCanvas->Height()));
    DrawText();
}

// Gathers the caption settings from the controls on each call, so there is no separate copy to
// keep in step. A missing control counts as off, zero or empty, and a missing size field as 24.
void SettingsForm::DrawText()
{
    if (!TextPreviewCanvas) return;
    CaptionPreviewInput in;
    in.dropSuffix = ShowSuffixCheckBox && ShowSuffixCheckBox->Value();
    in.font = FontMenu ? FontMenu->Text() : std::string();
    // Limits the size for drawing and leaves the field's text alone; correcting the text is
    // commitFontSize's job.
    in.size = FontSizeField ? captionSizeOf(FontSizeField->Text()) : 24;
    in.bold = BoldBtn && BoldBtn->Value();
    in.underline = UnderlineBtn && UnderlineBtn->Value();
    in.italic = ItalicBtn && ItalicBtn->Value();
    in.cyan = CyanSlider ? CyanSlider->Value() : 0;
    in.magenta = MagentaSlider ? MagentaSlider->Value() : 0;
    in.yellow = YellowSlider ? YellowSlider->Value() : 0;
    in.backing = TextBackingCheck && TextBackingCheck->Value();
    // Centre has no flag of its own: it is passed on as neither left nor right.
    in.alignLeft = AlignLeftBtn && AlignLeftBtn->Value();
    in.alignRight = AlignRightBtn && AlignRightBtn->Value();
    TextPreviewCanvas->setBackdrop(captionPreview(in, TextPreviewCanvas->Width(), TextPreviewCanvas->Height(),
                                                  ProjectPictures::TextBacking()));
}

// ---------------------------------------------------------------- display grid

void SettingsForm::ShrinkSlider_ValueChanged()
{
    // Shows the bare number and recomposes the grid. The slider is used unchecked, because this
    // handler is bound only when the slider exists.
    if (gutterpercentText) gutterpercentText->setText(std::to_string(ShrinkSlider->Value()));
    MakeGrid();
}

void SettingsForm::gutterpercentText_Open()
{
    if (gutterpercentText && ShrinkSlider) gutterpercentText->setText(std::to_string(ShrinkSlider->Value()));
}

// Maximising the height is offered only for one image per row. With more, that box and the fill
// box are cleared as well as disabled, so no hidden tick is left behind. With one, the fill box is
// left alone, because it depends on the maximise box and not on this slider.
void SettingsForm::GridSlider_Open()
{
    if (GridSlider->Value() == 1) {
        setEnabled(MaxLandscapeCheckBox, true);
        return;
    }
    setEnabled(MaxLandscapeCheckBox, false);
    if (MaxLandscapeCheckBox) MaxLandscapeCheckBox->setValue(false);
    if (LandscapeFillCheckbox) LandscapeFillCheckbox->setValue(false);
    setEnabled(LandscapeFillCheckbox, false);
    setEnabled(LandscapeFillText, false);
}

// Applies the same rules as on opening, then recomposes the preview for the new count.
void SettingsForm::GridSlider_ValueChanged()
{
    GridSlider_Open();
    MakeGrid();
}

// Maximised height excludes header space and drop shadow, so ticking the box resets both and
// disables them. Unticking enables them again but does not bring back the earlier values: a header
// space of 40 comes back as 0.
void SettingsForm::MaxLandscapeCheckBox_Action()
{
    if (MaxLandscapeCheckBox->Value()) {
        setEnabled(LandscapeFillCheckbox, true);
        setEnabled(LandscapeFillText, true);
        setEnabled(HeaderSpaceStatic, false);
        setEnabled(HeaderArrows, false);
        setEnabled(HeaderSpaceText, false);
        if (HeaderSpaceText) HeaderSpaceText->setText("0");
        if (DropShadowCheckBox) DropShadowCheckBox->setValue(false);
        setEnabled(DropShadowCheckBox, false);
        setEnabled(dropshadowstatic, false);
    } else {
        if (LandscapeFillCheckbox) LandscapeFillCheckbox->setValue(false);
        setEnabled(LandscapeFillCheckbox, false);
        setEnabled(LandscapeFillText, false);
        setEnabled(HeaderSpaceStatic, true);
        setEnabled(HeaderArrows, true);
        setEnabled(HeaderSpaceText, true);
        setEnabled(DropShadowCheckBox, true);
        setEnabled(dropshadowstatic, true);
    }
}

// Sets only the fill box to match and, unlike the action, leaves header space and drop shadow
// alone, so opening a set does not overwrite those values.
void SettingsForm::MaxLandscapeCheckBox_Open()
{
    if (MaxLandscapeCheckBox->Value()) {
        setEnabled(LandscapeFillCheckbox, true);
        setEnabled(LandscapeFillText, true);
    } else {
        if (LandscapeFillCheckbox) LandscapeFillCheckbox->setValue(false);
        setEnabled(LandscapeFillCheckbox, false);
        setEnabled(LandscapeFillText, false);
    }
}

// Filling the screen leaves no room for a shrink, so the slider goes to 0 and is locked. Unticking
// unlocks it, but the earlier shrink is not restored.
void SettingsForm::LandscapeFillCheckbox_Action()
{
    if (LandscapeFillCheckbox->Value()) {
        ShrinkSlider->setValue(0);
        setEnabled(ShrinkSlider, false);
    } else {
        setEnabled(ShrinkSlider, true);
    }
}

// Counts from the field's text, so a typed number is the starting point. "998" becomes 999, and a
// further step stays there.
void SettingsForm::HeaderArrows_Up()
{
    const int v = std::min(whole(Val(HeaderSpaceText->Text()) + 1), 999);
    HeaderSpaceText->setText(std::to_string(v));
}

// The lower limit is 0: "1" becomes 0 and "0" stays 0.
void SettingsForm::HeaderArrows_Down()
{
    const int v = std::max(whole(Val(HeaderSpaceText->Text()) - 1), 0);
    HeaderSpaceText->setText(std::to_string(v));
}

void SettingsForm::ImageGrid_Open() { MakeGrid(); }

// Proposes a name from the row count of the command window's settings menu. A single row gives
// "Settings 1"; otherwise three rows are taken off, so five rows give "Settings 2".
void SettingsForm::SettingsNameText_Open()
{
    const int rows = CommandWindow().SettingsPop->RowCount();
    SettingsNameText->setText(rows == 1 ? "Settings 1" : "Settings " + std::to_string(rows - 3));
}

// ---------------------------------------------------------------- backgrounds

void SettingsForm::pickPicture(const PictureRow& row)
{
    // Limits the dialog to JPEG files by type and extension; whether the content really is a JPEG
    // is tested below.
    const platform::FileType jpeg{"image/jpeg", "JPEG", "jpg;jpeg"};
    const std::optional<std::string> path = platform::GetOpenFolderItem(jpeg, &formWindow());
    // Cancelling the dialog leaves the earlier picture in place.
    if (!path) return;
    // Only the last part of the path is kept, as a label. The picture itself is kept as bytes, so
    // the form does not need the file again.
    const std::string name = QFileInfo(QString::fromStdString(*path)).fileName().toStdString();
    // Decoded before anything changes: a file that is no JPEG leaves the row as it was.
    std::optional<std::string> bytes = pictureBytesOfFile(QString::fromStdString(*path));
    if (!bytes) {
        platform::MessageBox("\"" + name + "\" could not be opened as a JPEG picture.", platform::BoxButtons::OK,
                             platform::BoxIcon::Caution);
        return;
    }
    if (row.label) row.label->setText(name);
    *row.name = name;
    *row.bytes = std::move(*bytes);
    // Reads the form's copy, because the local bytes were moved away just above. The thumbnail is
    // made for the canvas's own size.
    if (row.canvas) row.canvas->setBackdrop(ThumbResizeJPG(*row.bytes, row.canvas->Width(), row.canvas->Height()));
    if (row.remove) row.remove->setVisible(true);
}

// Undoes what pickPicture did. An empty name and empty bytes stand for "no picture", and
// finishOpening tests the background name for exactly that.
void SettingsForm::removePicture(const PictureRow& row)
{
    if (row.canvas) row.canvas->setBackdrop(platform::Picture());
    row.bytes->clear();
    if (row.label) row.label->setText(kNotSet);
    row.name->clear();
    if (row.remove) row.remove->setVisible(false);
}

void SettingsForm::BGBtn_MouseUp() { pickPicture(backgroundRow()); }
void SettingsForm::HoldingImageBtn_MouseUp() { pickPicture(holdingRow()); }
void SettingsForm::PageBGRemoveBtn_MouseUp() { removePicture(backgroundRow()); }
void SettingsForm::HoldingImageRemoveBtn_MouseUp() { removePicture(holdingRow()); }

// ---------------------------------------------------------------- caption switches and colour

void SettingsForm::ShowNameCheckBox_Action()
{
    // Printing names is the master switch for the caption page. Switching it off clears the
    // extension box but only disables the font and colour groups, so their settings are still
    // there when it is switched on again.
    if (ShowNameCheckBox->Value()) {
        setEnabled(ShowSuffixCheckBox, true);
        setEnabled(FontGroup, true);
        setEnabled(ColorGroup, true);
    } else {
        setEnabled(ShowSuffixCheckBox, false);
        if (ShowSuffixCheckBox) ShowSuffixCheckBox->setValue(false);
        setEnabled(FontGroup, false);
        setEnabled(ColorGroup, false);
    }
}

void SettingsForm::ShowSuffixCheckBox_Action() { TextColor(); }

// The slider holds the colour value and the field merely shows it, so the text is rewritten from
// the slider before the previews are redrawn.
void SettingsForm::colourSliderChanged(platform::Slider* slider, platform::TextField* field)
{
    if (field) field->setText(std::to_string(slider->Value()));
    TextColor();
}

// Return or Enter takes over the typed number, limited to 0 to 100, so 150 becomes 100. If the
// slider moves, its own handler redraws the previews. The result is false for every key, which
// leaves the field's normal handling in place.
bool SettingsForm::colourFieldKeyDown(platform::TextField* field, platform::Slider* slider, const std::string& key)
{
    if (isReturnOrEnter(key)) {
        slider->setValue(std::clamp(whole(Val(field->Text())), 0, 100));
        // The field shows what the slider holds, also when the slider did not move.
        field->setText(std::to_string(slider->Value()));
    }
    return false;
}

// Tests the number more widely than the slider's range: 150 is accepted and becomes 100, while 300
// leaves the slider alone, restores the field and brings up the message. A value of -1 or less is
// refused without a message.
void SettingsForm::colourFieldLostFocus(platform::TextField* field, platform::Slider* slider)
{
    const double v = Val(field->Text());
    // A number the range test refuses leaves the slider as it was; the field shows its value.
    if (v > -1 && v < 256) slider->setValue(std::clamp(whole(v), 0, 100));
    // Overwrites what was typed, which is why the number was read into v beforehand and the test
    // below still sees it.
    field->setText(std::to_string(slider->Value()));
    if (v >= 256)
        platform::MessageBox("A value between 0 and 255 is expected.", platform::BoxButtons::OK, platform::BoxIcon::Caution);
}

void SettingsForm::TextColorCanvas_Open() { TextColor(); }

// ---------------------------------------------------------------- caption font, style and alignment

void SettingsForm::appendFontBlock(const std::string& first)
{
    // Each block is the stored name or the placeholder, a separator, and then the fonts.
    // selectStoredFont recognises the start of a block by the separator after it, so this order
    // has to stay.
    FontMenu->AddRow(first.empty() ? kSelectFont : first);
    FontMenu->AddSeparator();
    const std::vector<std::string> fonts = platform::installedFonts();
    for (size_t i = 1; i < fonts.size(); ++i) FontMenu->AddRow(fonts[i]);
}

// Adds the menu's first block and makes centre the starting alignment. The picture is set along
// with the value, because choosing the "on" picture is otherwise done in alignButtonAction.
void SettingsForm::FontGroup_Open()
{
    if (FontMenu) {
        appendFontBlock(FontMenuValue);
        FontMenu->setListIndex(0);
    }
    if (AlignCenterBtn) {
        AlignCenterBtn->setValue(true);
        AlignCenterBtn->setIcon(ProjectPictures::center_align_on_icon());
    }
}

void SettingsForm::commitFontSize()
{
    // Sizes stay within 5 to 300: a typed size outside is pulled back when the field is committed.
    const std::string text = FontSizeField->Text();
    const double v = Val(text);
    // Only a size outside the range is rewritten, so "4" becomes "5" and "500" becomes "300",
    // whereas "24.5" stays as typed.
    if (v < 5 || v > 300) FontSizeField->setText(std::to_string(captionSizeOf(text)));
    TextColor();
}

// Commits on Return or Enter and still returns false, so the key goes on to the field as usual.
bool SettingsForm::FontSizeField_KeyDown(const std::string& key)
{
    if (isReturnOrEnter(key)) commitFontSize();
    return false;
}

void SettingsForm::FontSizeField_LostFocus() { commitFontSize(); }

// Steps by one and keeps a fraction: "24.5" becomes "25.5". The limit is applied after the step,
// so "300" stays 300.
void SettingsForm::FontSizeArrows_Up()
{
    FontSizeField->setText(numberText(std::clamp(Val(FontSizeField->Text()) + 1, 5.0, 300.0)));
    TextColor();
}

void SettingsForm::FontSizeArrows_Down()
{
    FontSizeField->setText(numberText(std::clamp(Val(FontSizeField->Text()) - 1, 5.0, 300.0)));
    TextColor();
}

void SettingsForm::FontMenu_Change() { TextColor(); }
void SettingsForm::TextBackingCheck_Action() { TextColor(); }

// Serves the three style buttons, telling them apart by pointer. The state is in the button
// itself; only its picture has to be brought into line before the redraw.
void SettingsForm::styleButtonAction(platform::BevelButton* button)
{
    using namespace ProjectPictures;
    const bool on = button->Value();
    if (button == BoldBtn) button->setIcon(on ? bold_on_icon() : bold_off_icon());
    if (button == UnderlineBtn) button->setIcon(on ? underline_on_icon() : underline_off_icon());
    if (button == ItalicBtn) button->setIcon(on ? italic_on_icon() : italic_off_icon());
    TextColor();
}

void SettingsForm::alignButtonAction(platform::BevelButton* button)
{
    using namespace ProjectPictures;
    // One row per button with its two picture functions and the word kept in TextAlignVal, so the
    // loop below needs no case for each direction.
    struct Align { platform::BevelButton* button; platform::Picture& (*on)(); platform::Picture& (*off)(); const char* word; };
    const Align all[] = {
        {AlignLeftBtn, left_align_on_icon, left_align_icon, "Left"},
        {AlignCenterBtn, center_align_on_icon, center_align_icon, "Center"},
        {AlignRightBtn, right_align_on_icon, right_align_icon, "Right"},
    };
    for (const Align& a : all) {
        if (a.button != button) continue;
        if (button->Value()) {
            button->setIcon(a.on());
            // Makes the buttons exclude each other: switching Left on switches Centre and Right
            // off and gives them their "off" pictures. Buttons the host did not create are passed
            // over.
            for (const Align& other : all)
                if (other.button && other.button != button) {
                    other.button->setValue(false);
                    other.button->setIcon(other.off());
                }
        } else {
            button->setIcon(a.off());
        }
        TextAlignVal = a.word;
    }
    TextColor();
}

// ---------------------------------------------------------------- output options

void SettingsForm::DovecraneCheckBox_Action()
{
    // The two outputs exclude each other: ticking one clears the other. Unticking changes nothing
    // else, so both can be off.
    if (DovecraneCheckBox->Value() && FolderCheckBox) FolderCheckBox->setValue(false);
}

void SettingsForm::FolderCheckBox_Action()
{
    if (FolderCheckBox->Value() && DovecraneCheckBox) DovecraneCheckBox->setValue(false);
}

// Only the availability of the two output boxes follows this switch; their ticks are kept.
void SettingsForm::ThumbSelectCheckBox_Action()
{
    const bool on = ThumbSelectCheckBox->Value();
    setEnabled(FolderCheckBox, on);
    setEnabled(DovecraneCheckBox, on);
}

// ---------------------------------------------------------------- opening

void SettingsForm::selectStoredFont()
{
    // The font travels by its name: the row number stored with it only counts while the installed
    // fonts are those of the day the set was saved.
    const int count = FontMenu->RowCount();
    const int stored = FontSelectionVal;
    // With no stored name the placeholder is looked for, which is the text appendFontBlock used
    // for the block's first row in that case.
    const std::string wanted = FontMenuValue.empty() ? kSelectFont : FontMenuValue;
    // The range is tested first, so the row is read only when it exists. The text must match too,
    // because after fonts were added or removed the same number may stand for another font.
    if (stored >= 0 && stored < count && !FontMenu->IsSeparator(stored) && FontMenu->RowText(stored) == wanted) {
        FontMenu->setListIndex(stored);
        return;
    }
    // The second block begins with the stored name.
    for (int row = 0; row < count; ++row)
        if (FontMenu->RowText(row) == wanted && !FontMenu->IsSeparator(row) && row > 0 && FontMenu->IsSeparator(row + 1)) {
            // The row is the first one of a later block: it has the wanted text, is not row 0, and
            // a separator follows it. With three fonts per block the first block takes rows 0 to
            // 4, so this is row 5. The same name inside a font list is passed over, as no
            // separator follows it.
            FontMenu->setListIndex(row);
            return;
        }
    // Falls back to the first block's top row, the one FontGroup_Open had chosen.
    FontMenu->setListIndex(0);
}

// Completes the form after stored values have been loaded. It is meant to run once per opening,
// since each call adds another font block, and the block has to be there before selectStoredFont
// looks for it.
void SettingsForm::finishOpening()
{
    if (FontMenu) {
        appendFontBlock(FontMenuValue);
        selectStoredFont();
    }
    // Run again at this point because a loaded set may have changed the box, and the fill option
    // has to follow it.
    if (MaxLandscapeCheckBox) MaxLandscapeCheckBox_Open();
    if (BackgroundName.empty() && PageBackgroundText) PageBackgroundText->setText(kNotSet);
    // The canvas's first paint composes the preview; the numbers must not wait for a paint.
    MakeGrid();
}

// ---------------------------------------------------------------- binding

void SettingsForm::bindHandlers()
{
    // Connects an opening handler to any kind of control that has onOpen, and does nothing for a
    // null one. Throughout this method a control the host did not create is simply left
    // unconnected.
    auto onOpen = [](auto* control, auto handler) { if (control) control->onOpen = handler; };
    if (ShrinkSlider) ShrinkSlider->onValueChanged = [this] { ShrinkSlider_ValueChanged(); };
    onOpen(gutterpercentText, [this] { gutterpercentText_Open(); });
    if (GridSlider) {
        GridSlider->onValueChanged = [this] { GridSlider_ValueChanged(); };
        GridSlider->onOpen = [this] { GridSlider_Open(); };
    }
    if (MaxLandscapeCheckBox) {
        MaxLandscapeCheckBox->onAction = [this] { MaxLandscapeCheckBox_Action(); };
        MaxLandscapeCheckBox->onOpen = [this] { MaxLandscapeCheckBox_Open(); };
    }
    if (LandscapeFillCheckbox) LandscapeFillCheckbox->onAction = [this] { LandscapeFillCheckbox_Action(); };
    if (HeaderArrows) {
        HeaderArrows->onUp = [this] { HeaderArrows_Up(); };
        HeaderArrows->onDown = [this] { HeaderArrows_Down(); };
    }
    onOpen(ImageGrid, [this] { ImageGrid_Open(); });

    // Claims the mouse press for the picture buttons, whose work is done on release.
    auto claim = [](int, int) { return true; };
    if (BGBtn) {
        BGBtn->onMouseDown = claim;
        BGBtn->onMouseUp = [this](int, int) { BGBtn_MouseUp(); };
    }
    // A double click on the thumbnail does the same as its button.
    if (PageBackgroundCanvas) PageBackgroundCanvas->onDoubleClick = [this](int, int) { BGBtn_MouseUp(); };
    if (HoldingImageBtn) {
        HoldingImageBtn->onMouseDown = claim;
        HoldingImageBtn->onMouseUp = [this](int, int) { HoldingImageBtn_MouseUp(); };
    }
    if (HoldingImageCanvas) HoldingImageCanvas->onDoubleClick = [this](int, int) { HoldingImageBtn_MouseUp(); };
    for (platform::Canvas* remove : {PageBGRemoveBtn, HoldingImageRemoveBtn}) {
        if (!remove) continue;
        remove->onMouseDown = claim;
        // One lambda serves both remove pictures, so it keeps the pointer it was made for and
        // compares it when the release comes.
        remove->onMouseUp = [this, remove](int, int) {
            if (remove == PageBGRemoveBtn) PageBGRemoveBtn_MouseUp(); else HoldingImageRemoveBtn_MouseUp();
        };
        // The highlighted picture appears only while the control is enabled, but leaving always
        // restores the normal one, so the highlight cannot remain if the control was disabled
        // meanwhile.
        remove->onMouseEnter = [remove] {
            if (remove->isEnabled()) remove->setBackdrop(ProjectPictures::RemoveBtn_Over());
        };
        remove->onMouseExit = [remove] { remove->setBackdrop(ProjectPictures::RemoveBtn()); };
    }

    if (ShowSuffixCheckBox) ShowSuffixCheckBox->onAction = [this] { ShowSuffixCheckBox_Action(); };
    if (ShowNameCheckBox) ShowNameCheckBox->onAction = [this] { ShowNameCheckBox_Action(); };
    // The fields are named for red, green and blue but show the cyan, magenta and yellow amounts;
    // this pairing is what decides which slider a field belongs to.
    const std::pair<platform::Slider*, platform::TextField*> colours[] = {
        {CyanSlider, RedField}, {MagentaSlider, GreenField}, {YellowSlider, BlueField}};
    for (auto [slider, field] : colours) {
        // A pair is connected only when both halves exist, which is why the colour handlers can
        // use slider and field without testing them.
        if (!slider || !field) continue;
        slider->onValueChanged = [this, slider, field] { colourSliderChanged(slider, field); };
        field->onKeyDown = [this, slider, field](const std::string& key) { return colourFieldKeyDown(field, slider, key); };
        field->onLostFocus = [this, slider, field] { colourFieldLostFocus(field, slider); };
    }
    onOpen(TextColorCanvas, [this] { TextColorCanvas_Open(); });

    // FontGroup's opening is what fills the font menu for the first time; selectStoredFont expects
    // that block to be there already.
    onOpen(FontGroup, [this] { FontGroup_Open(); });
    if (FontSizeField) {
        FontSizeField->onKeyDown = [this](const std::string& key) { return FontSizeField_KeyDown(key); };
        FontSizeField->onLostFocus = [this] { FontSizeField_LostFocus(); };
    }
    // The arrows' handlers work on FontSizeField unchecked, so a host that creates the arrows has
    // to create the field too.
    if (FontSizeArrows) {
        FontSizeArrows->onUp = [this] { FontSizeArrows_Up(); };
        FontSizeArrows->onDown = [this] { FontSizeArrows_Down(); };
    }
    if (FontMenu) FontMenu->onChange = [this] { FontMenu_Change(); };
    if (TextBackingCheck) TextBackingCheck->onAction = [this] { TextBackingCheck_Action(); };
    // The button is captured by value, so each handler keeps its own button after the loop has
    // ended.
    for (platform::BevelButton* b : {BoldBtn, UnderlineBtn, ItalicBtn})
        if (b) b->onAction = [this, b] { styleButtonAction(b); };
    for (platform::BevelButton* b : {AlignLeftBtn, AlignCenterBtn, AlignRightBtn})
        if (b) b->onAction = [this, b] { alignButtonAction(b); };

    if (DovecraneCheckBox) DovecraneCheckBox->onAction = [this] { DovecraneCheckBox_Action(); };
    if (FolderCheckBox) FolderCheckBox->onAction = [this] { FolderCheckBox_Action(); };
    if (ThumbSelectCheckBox) ThumbSelectCheckBox->onAction = [this] { ThumbSelectCheckBox_Action(); };
}
