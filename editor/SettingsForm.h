#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "editor/SettingsRow.h"
#include "platform/Picture.h"

namespace platform {
class BevelButton;
class Canvas;
class CheckBox;
class GroupBox;
class Label;
class PopupMenu;
class Slider;
class TextField;
class UpDownArrows;
class Window;
}

// The controls, properties and operations a settings set is edited with. The preferences window
// and the set-up wizard each lay out their own controls of these names and hand them over; the
// rules between the controls, the previews, the load and the save are this one implementation.
class SettingsForm {
public:
    virtual ~SettingsForm() = default;

    // ---- properties ----
    platform::Picture TheRefresh;        // the last layout preview
    int32_t TotalRows = 0;
    int32_t TotalColumns = 0;
    int32_t TotalShrink = 0;
    std::string BackgroundName;
    std::string BackgroundImageString;   // JPEG bytes; empty when no background
    std::string FontMenuValue;           // the loaded set's font, first row of the font list's second block
    std::string HoldingImageString;      // JPEG bytes; empty when no holding picture
    std::string HoldingImageName;
    std::string TextAlignVal;
    int32_t FontSelectionVal = 0;

    // ---- controls (owned by the window; null where a window has none) ----
    platform::TextField* SettingsNameText = nullptr;
    // display grid
    platform::Slider* ShrinkSlider = nullptr;
    platform::Label* gutterpercentText = nullptr;
    platform::Slider* GridSlider = nullptr;
    platform::Label* GridText = nullptr;
    platform::CheckBox* MaxLandscapeCheckBox = nullptr;
    platform::Label* LandscapeFillText1 = nullptr;
    platform::CheckBox* LandscapeFillCheckbox = nullptr;
    platform::Label* LandscapeFillText = nullptr;
    platform::CheckBox* DropShadowCheckBox = nullptr;
    platform::Label* dropshadowstatic = nullptr;
    platform::CheckBox* FeatureImage = nullptr;
    platform::TextField* HeaderSpaceText = nullptr;
    platform::UpDownArrows* HeaderArrows = nullptr;
    platform::Label* HeaderSpaceStatic = nullptr;
    platform::Canvas* ImageGrid = nullptr;
    // backgrounds
    platform::Canvas* PageBGRemoveBtn = nullptr;
    platform::Canvas* PageBackgroundCanvas = nullptr;
    platform::Label* PageBackgroundText = nullptr;
    platform::BevelButton* BGBtn = nullptr;
    platform::Canvas* HoldingImageRemoveBtn = nullptr;
    platform::Label* HoldingImageText = nullptr;
    platform::BevelButton* HoldingImageBtn = nullptr;
    platform::Canvas* HoldingImageCanvas = nullptr;
    // text options
    platform::CheckBox* ShowSuffixCheckBox = nullptr;
    platform::CheckBox* ShowNameCheckBox = nullptr;
    platform::GroupBox* ColorGroup = nullptr;
    platform::Slider* YellowSlider = nullptr;
    platform::Slider* CyanSlider = nullptr;
    platform::Slider* MagentaSlider = nullptr;
    platform::TextField* RedField = nullptr;
    platform::TextField* GreenField = nullptr;
    platform::TextField* BlueField = nullptr;
    platform::Canvas* TextColorCanvas = nullptr;
    platform::GroupBox* FontGroup = nullptr;
    platform::TextField* FontSizeField = nullptr;
    platform::UpDownArrows* FontSizeArrows = nullptr;
    platform::PopupMenu* FontMenu = nullptr;
    platform::CheckBox* TextBackingCheck = nullptr;
    platform::BevelButton* ItalicBtn = nullptr;
    platform::BevelButton* UnderlineBtn = nullptr;
    platform::BevelButton* BoldBtn = nullptr;
    platform::Canvas* TextPreviewCanvas = nullptr;
    platform::BevelButton* AlignRightBtn = nullptr;
    platform::BevelButton* AlignCenterBtn = nullptr;
    platform::BevelButton* AlignLeftBtn = nullptr;
    // output options nobody sees
    platform::CheckBox* DovecraneCheckBox = nullptr;
    platform::CheckBox* FolderCheckBox = nullptr;
    platform::CheckBox* ThumbSelectCheckBox = nullptr;

    // ---- operations ----
    // The layout preview for the two sliders; sets the three layout numbers and the label.
    void MakeGrid();
    // The colour swatch, then the caption preview.
    void TextColor();
    void DrawText();

    // Loads the set Items.GetSettingsID into the controls (nothing when it is not found); a save in
    // edit mode updates that set only while it keeps the ID and name it has now.
    void GetSettings();
    // The same steps for a row in hand, in the load's order, the controls' handlers following.
    void loadRow(const StoredSettings& stored);
    // The row the controls and properties stand for now.
    SettingsRow currentRow() const;
    // Whether a set of the name now in the name field is stored.
    bool SettingsList() const;
    // Writes the set (update in edit mode, else the name test and insert), refills the operator
    // window's settings lists and closes the window. A failure is reported and the window stays
    // open with everything entered; so is an edited set that was deleted or renamed since it was
    // loaded, or never loaded. True when the set was written.
    bool SaveSettings();
    // Writes and commits the Wizard flag; a failure is reported and rolled back.
    static bool storeWizardFlag(bool on);
    // The save button's release: the font check, then SaveSettings.
    void saveButtonReleased();
    // What the window's opening does after the load: the font list's second block and its
    // selection (by the stored font's name), the landscape options, the background label, and the
    // first preview.
    void finishOpening();

    // ---- handlers (virtual: the wizard adds to a few of them) ----
    virtual void ShrinkSlider_ValueChanged();
    virtual void gutterpercentText_Open();
    virtual void GridSlider_ValueChanged();
    virtual void GridSlider_Open();
    virtual void MaxLandscapeCheckBox_Action();
    virtual void MaxLandscapeCheckBox_Open();
    virtual void LandscapeFillCheckbox_Action();
    virtual void HeaderArrows_Up();
    virtual void HeaderArrows_Down();
    virtual void ImageGrid_Open();
    // The name a new set is offered: "Settings " and one more than the sets the operator window lists.
    virtual void SettingsNameText_Open();

    virtual void BGBtn_MouseUp();
    virtual void HoldingImageBtn_MouseUp();
    virtual void PageBGRemoveBtn_MouseUp();
    virtual void HoldingImageRemoveBtn_MouseUp();

    virtual void ShowNameCheckBox_Action();
    virtual void ShowSuffixCheckBox_Action();
    virtual void colourSliderChanged(platform::Slider* slider, platform::TextField* field);
    virtual bool colourFieldKeyDown(platform::TextField* field, platform::Slider* slider, const std::string& key);
    virtual void colourFieldLostFocus(platform::TextField* field, platform::Slider* slider);
    virtual void TextColorCanvas_Open();

    virtual void FontGroup_Open();
    virtual bool FontSizeField_KeyDown(const std::string& key);
    virtual void FontSizeField_LostFocus();
    virtual void FontSizeArrows_Up();
    virtual void FontSizeArrows_Down();
    virtual void FontMenu_Change();
    virtual void TextBackingCheck_Action();
    virtual void styleButtonAction(platform::BevelButton* button);
    virtual void alignButtonAction(platform::BevelButton* button);

    virtual void DovecraneCheckBox_Action();
    virtual void FolderCheckBox_Action();
    virtual void ThumbSelectCheckBox_Action();

protected:
    // Binds every handler above to its control; the window calls it once its controls exist,
    // before their Open handlers run.
    void bindHandlers();
    // The window that saved closes.
    virtual void closeAfterSave() = 0;
    // The window the controls lie on: the file choosers open over it.
    virtual platform::Window& formWindow() = 0;

private:
    struct PictureRow;
    PictureRow backgroundRow();
    PictureRow holdingRow();
    void pickPicture(const PictureRow& row);
    void removePicture(const PictureRow& row);
    void commitFontSize();
    void appendFontBlock(const std::string& first);
    void selectStoredFont();
    void setAlignment(const std::string& stored);

    // The stored set GetSettings loaded, as it was then: the save updates that set and no other.
    struct OpenedSet {
        std::string id;
        std::string name;
    };
    std::optional<OpenedSet> opened_;
};

// The caption font size the editor keeps: the lenient number of the text, within 5 to 300.
int32_t captionSizeOf(const std::string& text);
