#pragma once
#include <string>

#include "editor/SettingsForm.h"
#include "platform/Window.h"

namespace platform {
class BevelButton;
class Canvas;
class CheckBox;
class GroupBox;
class Label;
class Line;
class PagePanel;
class PopupMenu;
class PushButton;
class Rectangle;
class Slider;
class TextField;
class UpDownArrows;
}

// The set-up wizard: a welcome page and four steps that build one settings set with the settings
// editor's own controls, rules, previews, load and save (the form's controls are laid out over the
// step pages). The pages sit on StepsPanel, whose tabs lie above the window; only the navigation
// buttons change the page. There is at most one; reach it through WizardWindow() (which makes and
// opens it) or WizardWindowIfOpen().
class WizardWindow : public platform::Window, public SettingsForm {
public:
    WizardWindow();

    // Window heights: as laid out, after opening (welcome page), and on the pages 1 and 2.
    static constexpr int kWidth = 727;
    static constexpr int kLaidOutHeight = 487;
    static constexpr int kOpenedHeight = 567;
    static constexpr int kTallHeight = 653;

    void Event_Open() override;
    void Event_Resized() override;

    // The page shown: 0 welcome, 1 to 4 the steps.
    int Page() const;

    platform::PagePanel* StepsPanel = nullptr;

    // ---- welcome page ----
    platform::Label* StaticText12 = nullptr;
    platform::Canvas* Canvas1 = nullptr;
    platform::Label* StaticText5 = nullptr;
    platform::Label* StaticText13 = nullptr;
    platform::Label* StaticText15 = nullptr;   // the "Preferences Window" link
    platform::Label* StaticText16 = nullptr;
    platform::PushButton* PushButton9 = nullptr;   // Cancel
    platform::PushButton* PushButton3 = nullptr;   // Continue

    // ---- step indicators, left to right per page; the blank canvases under pages 1, 2 and 4 ----
    platform::Canvas* Canvas3 = nullptr;
    platform::Canvas* Canvas4 = nullptr;
    platform::Canvas* Canvas5 = nullptr;
    platform::Canvas* Canvas6 = nullptr;
    platform::Canvas* Canvas13 = nullptr;
    platform::Canvas* Canvas12 = nullptr;
    platform::Canvas* Canvas11 = nullptr;
    platform::Canvas* Canvas10 = nullptr;
    platform::Canvas* Canvas15 = nullptr;
    platform::Canvas* Canvas16 = nullptr;
    platform::Canvas* Canvas19 = nullptr;
    platform::Canvas* Canvas18 = nullptr;
    platform::Canvas* Canvas23 = nullptr;
    platform::Canvas* Canvas24 = nullptr;
    platform::Canvas* Canvas22 = nullptr;
    platform::Canvas* Canvas25 = nullptr;
    platform::Canvas* Canvas2 = nullptr;
    platform::Canvas* Canvas8 = nullptr;
    platform::Canvas* Canvas20 = nullptr;

    // ---- step 1: display layout ----
    platform::GroupBox* GroupBox9 = nullptr;
    platform::Label* StaticText34 = nullptr;
    platform::Label* StaticText33 = nullptr;
    platform::Rectangle* Rectangle1 = nullptr;
    platform::Rectangle* Rectangle2 = nullptr;
    platform::Rectangle* Rectangle3 = nullptr;
    platform::Label* StaticText1 = nullptr;
    platform::Label* StaticText2 = nullptr;
    platform::Label* StaticText3 = nullptr;
    platform::GroupBox* GroupBox1 = nullptr;
    platform::Label* StaticText35 = nullptr;
    platform::Label* StaticText36 = nullptr;
    platform::PushButton* PushButton10 = nullptr;  // Previous
    platform::PushButton* PushButton4 = nullptr;   // Next

    // ---- step 2: backgrounds and image options ----
    platform::GroupBox* GroupBox10 = nullptr;
    platform::Label* StaticText18 = nullptr;
    platform::Label* StaticText17 = nullptr;
    platform::GroupBox* GroupBox11 = nullptr;
    platform::Label* StaticText8 = nullptr;
    platform::Label* StaticText37 = nullptr;
    platform::GroupBox* GroupBox12 = nullptr;
    platform::Label* StaticText38 = nullptr;
    platform::Label* StaticText39 = nullptr;
    platform::Line* Line1 = nullptr;
    platform::Label* StaticText40 = nullptr;
    platform::Line* Line2 = nullptr;
    platform::Label* StaticText41 = nullptr;
    platform::PushButton* PushButton11 = nullptr;  // Previous
    platform::PushButton* PushButton5 = nullptr;   // Next

    // ---- step 3: text on photos ----
    platform::Label* StaticText9 = nullptr;
    platform::GroupBox* GroupBox13 = nullptr;
    platform::Label* StaticText10 = nullptr;
    platform::GroupBox* GroupBox4 = nullptr;
    platform::Label* BrightnessText111 = nullptr;
    platform::Label* BrightnessText11 = nullptr;
    platform::Label* BrightnessText1 = nullptr;
    platform::Label* AutoIncrementStatic1 = nullptr;
    platform::Label* AutoIncrementStatic11 = nullptr;
    platform::Label* AutoIncrementStatic111 = nullptr;
    platform::GroupBox* GroupBox5 = nullptr;
    platform::PushButton* PushButton12 = nullptr;  // Previous
    platform::PushButton* PushButton6 = nullptr;   // Next

    // ---- step 4: name and save ----
    platform::GroupBox* GroupBox14 = nullptr;
    platform::Label* StaticText19 = nullptr;
    platform::Label* StaticText44 = nullptr;
    platform::Label* StaticText20 = nullptr;
    platform::BevelButton* BevelButton1 = nullptr;
    platform::Label* StaticText43 = nullptr;
    platform::Label* StaticText45 = nullptr;
    platform::PushButton* PushButton13 = nullptr;  // Previous
    platform::PushButton* PushButton16 = nullptr;  // Save

    void StepsPanel_Change();
    bool PushButton9_MouseDown();
    bool StaticText15_MouseDown();
    void BevelButton1_Action();
    void PushButton16_MouseUp();
    void GridSlider_ValueChanged() override;

protected:
    void closeAfterSave() override;
    platform::Window& formWindow() override { return *this; }

private:
    void CreateControls();
    void createWindowLevel();
    void createWelcome();
    void placeLink();
    void createIndicators();
    void createStep1();
    void createStep2();
    void createStep3();
    void createStep4();
    void createNavigation();
    void markForwardButton();
};

// The one wizard: the open one, or a new one made, laid out and opened.
class WizardWindow& WizardWindow();
// The open wizard, or none: never makes one.
class WizardWindow* WizardWindowIfOpen();
