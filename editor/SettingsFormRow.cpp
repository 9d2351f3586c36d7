// Loading a settings set into the form and saving the form as a set.
#include "editor/SettingsForm.h"

#include "editor/EditorPreviews.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Convert.h"
#include "platform/Database.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/ProjectPictures.h"

using platform::sameText;

namespace {

// These helpers let one load and one save serve windows that lay out different controls. A control
// the window lacks is null and its write is skipped, so loadRow can run through the whole row
// without asking which window it is in.
void setValue(platform::CheckBox* box, bool value)
{
    if (box) box->setValue(value);
}

void setValue(platform::Slider* slider, int value)
{
    if (slider) slider->setValue(value);
}

void setText(platform::TextField* field, const std::string& text)
{
    if (field) field->setText(text);
}

// A missing box or button reads as off, so currentRow saves false for an option that the window
// does not show.
bool valueOf(const platform::CheckBox* box) { return box && box->Value(); }
bool valueOf(const platform::BevelButton* button) { return button && button->Value(); }

}

// Selects the button for a stored alignment and rewrites TextAlignVal to the spelling used here,
// which currentRow later saves. An empty value counts as "Center". Any other text matches no
// branch: it stays in TextAlignVal as stored and no button changes.
void SettingsForm::setAlignment(const std::string& stored)
{
    using namespace ProjectPictures;
    TextAlignVal = stored;
    // Buttons not named keep what the opening gave them: centre on, left and right off.
    if (sameText(TextAlignVal, "Left")) {
        if (AlignLeftBtn) { AlignLeftBtn->setValue(true); AlignLeftBtn->setIcon(left_align_on_icon()); }
        TextAlignVal = "Left";
        // Centre starts switched on, so choosing left or right has to switch it off here or two
        // alignments would show as selected. The opposite side is already off from the opening.
        if (AlignCenterBtn) { AlignCenterBtn->setValue(false); AlignCenterBtn->setIcon(center_align_icon()); }
    } else if (sameText(TextAlignVal, "Right")) {
        if (AlignRightBtn) { AlignRightBtn->setValue(true); AlignRightBtn->setIcon(right_align_on_icon()); }
        TextAlignVal = "Right";
        if (AlignCenterBtn) { AlignCenterBtn->setValue(false); AlignCenterBtn->setIcon(center_align_icon()); }
    } else if (sameText(TextAlignVal, "Center") || TextAlignVal.empty()) {
        if (AlignCenterBtn) { AlignCenterBtn->setValue(true); AlignCenterBtn->setIcon(center_align_on_icon()); }
        TextAlignVal = "Center";
    }
}

// Fills the form from one row. Setting a control can run its handler, so the order of these steps
// matters; keep it when adding a field.
void SettingsForm::loadRow(const StoredSettings& stored)
{
    const SettingsRow& r = stored.row;
    using namespace ProjectPictures;
    setText(SettingsNameText, r.SettingsName);
    setValue(ShrinkSlider, r.Shrink);
    setValue(GridSlider, r.Columns);
    // Assigned after the sliders, so the stored rows and columns replace whatever a slider handler
    // worked out from a half-loaded form. TotalShrink has no such line: it comes from MakeGrid,
    // not from the row directly.
    TotalRows = r.Rows;
    TotalColumns = r.Columns;
    setValue(ShowNameCheckBox, r.FileName);
    setValue(ShowSuffixCheckBox, r.Suffix);
    setValue(DropShadowCheckBox, r.DropShadow);
    BackgroundName = r.BGName;
    if (PageBackgroundText) PageBackgroundText->setText(BackgroundName);
    BackgroundImageString = r.Background;
    // The header space and the font size go in as the stored text rather than as numbers;
    // currentRow turns them into numbers when the form is saved.
    setText(HeaderSpaceText, stored.HeaderText);
    setValue(MaxLandscapeCheckBox, r.MaxLandscape);
    // Only remembered here. The font list gets its second block and its selection in
    // finishOpening, which looks the font up by this name.
    FontMenuValue = r.Font;
    setText(FontSizeField, stored.FontsizeText);
    setValue(LandscapeFillCheckbox, r.LandscapeFill);
    HoldingImageString = r.HoldingImage;
    HoldingImageName = r.HoldingName;
    if (HoldingImageText) HoldingImageText->setText(HoldingImageName);
    setAlignment(r.TextAlign);
    setValue(CyanSlider, r.CyanVal);
    setValue(MagentaSlider, r.MagentaVal);
    setValue(YellowSlider, r.YellowVal);
    const struct { platform::BevelButton* button; bool on; platform::Picture& (*icon)(); } styles[] = {
        {BoldBtn, r.BoldVal, bold_on_icon}, {UnderlineBtn, r.UnderlineVal, underline_on_icon}, {ItalicBtn, r.ItalicVal, italic_on_icon}};
    for (const auto& s : styles) {
        if (!s.button) continue;
        s.button->setValue(s.on);
        // The icon is changed only for a style that is on; one that is off keeps the icon it
        // already has.
        if (s.button->Value()) s.button->setIcon(s.icon());
    }
    setValue(TextBackingCheck, r.TextBackingVal);
    const struct { const std::string* bytes; platform::Canvas* canvas; platform::Canvas* remove; platform::Label* label; } pictures[] = {
        {&BackgroundImageString, PageBackgroundCanvas, PageBGRemoveBtn, PageBackgroundText},
        {&HoldingImageString, HoldingImageCanvas, HoldingImageRemoveBtn, HoldingImageText}};
    // Runs after the labels received their stored names, so that "Not Set" replaces the name when
    // there are no picture bytes. With bytes, the label keeps the name and the remove button
    // appears.
    for (const auto& p : pictures) {
        if (!p.bytes->empty()) {
            // Damaged bytes give an empty thumbnail; the remove button still clears them.
            if (p.canvas) p.canvas->setBackdrop(ThumbResizeJPG(*p.bytes, p.canvas->Width(), p.canvas->Height()));
            if (p.remove) p.remove->setVisible(true);
        } else if (p.label) {
            p.label->setText("Not Set");
        }
    }
    setValue(FeatureImage, r.FeaturePhoto);
    FontSelectionVal = r.FontSelectionVal;
}

// The ID and name are copied when the set is loaded, because Items::GetSettingsID is shared and
// the name field can be edited before the save.
void SettingsForm::GetSettings()
{
    const std::optional<StoredSettings> stored = readStoredSettings(*PrefsModule::PelSettingsDB, Items::GetSettingsID);
    // Cleared before the test, so a load that finds nothing also forgets the earlier set, and a
    // save in edit mode is then refused instead of updating the wrong one.
    opened_.reset();
    if (!stored) return;
    opened_ = OpenedSet{Items::GetSettingsID, stored->row.SettingsName};
    loadRow(*stored);
}

// Collects the row without changing the form. The layout numbers, pictures and alignment come from
// the properties, most of the rest from the controls, and a control that is null gives a fixed
// default.
SettingsRow SettingsForm::currentRow() const
{
    using platform::Val;
    using platform::whole;
    SettingsRow r;
    r.SettingsName = SettingsNameText ? SettingsNameText->Text() : std::string();
    r.Shrink = TotalShrink;
    r.Columns = TotalColumns;
    r.Rows = TotalRows;
    r.FileName = valueOf(ShowNameCheckBox);
    r.Suffix = valueOf(ShowSuffixCheckBox);
    r.Thumbnail = valueOf(ThumbSelectCheckBox);
    r.ThumbnailFolder = valueOf(FolderCheckBox);
    r.ThumbnailDovecrane = valueOf(DovecraneCheckBox);
    r.Background = BackgroundImageString;
    r.BGName = BackgroundName;
    r.Header = HeaderSpaceText ? whole(Val(HeaderSpaceText->Text())) : 0;
    r.DropShadow = valueOf(DropShadowCheckBox);
    r.MaxLandscape = valueOf(MaxLandscapeCheckBox);
    r.Font = FontMenu ? FontMenu->Text() : std::string();
    // captionSizeOf keeps the size within 5 to 300 whatever was typed; a window without the field
    // saves 24.
    r.Fontsize = FontSizeField ? captionSizeOf(FontSizeField->Text()) : 24;
    r.LandscapeFill = valueOf(LandscapeFillCheckbox);
    r.HoldingImage = HoldingImageString;
    r.HoldingName = HoldingImageText ? HoldingImageText->Text() : std::string();
    r.TextAlign = TextAlignVal;
    r.CyanVal = CyanSlider ? CyanSlider->Value() : 0;
    r.MagentaVal = MagentaSlider ? MagentaSlider->Value() : 0;
    r.YellowVal = YellowSlider ? YellowSlider->Value() : 0;
    r.BoldVal = valueOf(BoldBtn);
    r.UnderlineVal = valueOf(UnderlineBtn);
    r.ItalicVal = valueOf(ItalicBtn);
    r.TextBackingVal = valueOf(TextBackingCheck);
    r.FeaturePhoto = valueOf(FeatureImage);
    r.FontSelectionVal = FontMenu ? FontMenu->ListIndex() : 0;
    r.WizardOn = "false";
    return r;
}

bool SettingsForm::SettingsList() const
{
    return settingsNameTaken(*PrefsModule::PelSettingsDB, SettingsNameText ? SettingsNameText->Text() : std::string());
}

// Each failure returns before the lists are refilled and the window closes, so the user can
// correct the entry and try again.
bool SettingsForm::SaveSettings()
{
    platform::Database& db = *PrefsModule::PelSettingsDB;
    // Taken once, before any database work, so the update or the insert writes one consistent
    // picture of the form.
    const SettingsRow row = currentRow();
    if (Items::UpdatePrefs) {
        // Another copy of the program may have deleted or renamed the set meanwhile, and SQLite
        // gives a deleted set's ID to the next new one: an update that finds the set as it was
        // loaded writes nothing, and is no save either.
        if (!opened_ || !updateSettingsRow(db, opened_->id, opened_->name, row)) {
            // Without a database error the set simply was not matched, or none was loaded; there
            // is no error to display, only a transaction to end.
            if (db.Error()) PrefsModule::DisplayDatabaseError(db, true);
            else db.Rollback();
            platform::MsgBox("something went wrong. No items added");
            return false;
        }
    } else {
        // Tested before anything is written, so this way out needs no rollback.
        if (SettingsList()) {
            platform::MsgBox("Settings Name is already taken.\nPlease use a different name.");
            return false;
        }
        if (!insertSettingsRow(db, row)) {
            PrefsModule::DisplayDatabaseError(db, true);
            platform::MsgBox("something went wrong. No items added");
            return false;
        }
    }
    if (!db.Commit()) {
        PrefsModule::DisplayDatabaseError(db, true);
        platform::MsgBox("something went wrong. No items added");
        return false;
    }
    // Refilled only after the commit, so the operator window lists what is really stored. Closing
    // comes last, and nothing after it uses the form.
    CommandWindow().PopulateSettingsList();
    closeAfterSave();
    return true;
}

bool SettingsForm::storeWizardFlag(bool on)
{
    platform::Database& db = *PrefsModule::PelSettingsDB;
    // The commit is tried only when the write succeeded; a failure of either one ends in the same
    // report.
    if (writeWizardFlag(db, on) && db.Commit()) return true;
    PrefsModule::DisplayDatabaseError(db, true);
    return false;
}

// The font is demanded only when file names are shown and the menu still has its prompt selected.
// The check lives here and not in SaveSettings, so code calling SaveSettings directly does not get
// it.
void SettingsForm::saveButtonReleased()
{
    if (valueOf(ShowNameCheckBox) && FontMenu && sameText(FontMenu->Text(), "Select Font...")) {
        platform::MessageBox("You must select a font if you wish to display file names on photos!", platform::BoxButtons::OK,
                             platform::BoxIcon::Caution);
        FontMenu->setFocus(Qt::OtherFocusReason);
        return;
    }
    SaveSettings();
}
