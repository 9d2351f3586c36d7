#pragma once
#include <map>
#include <string>

#include "editor/SettingsForm.h"
#include "platform/Window.h"

namespace platform {
class BevelButton;
class CheckBox;
class Control;
class Label;
class PushButton;
class TabPanel;
class Timer;
}

// The settings editor, "Preferences Window": a new settings set or the stored set Items.GetSettingsID
// (as Items.UpdatePrefs says when it opens) on three tab pages. There is at most one; reach it
// through PrefsWindow() (which makes and opens it) or PrefsWindowIfOpen().
class PrefsWindow : public platform::Window, public SettingsForm {
public:
    PrefsWindow();
    ~PrefsWindow() override;

    // Controls of the window itself (the pages' controls are the form's).
    platform::PushButton* PushButton1 = nullptr;      // "Save"
    platform::PushButton* PushButton2 = nullptr;      // "Cancel"
    platform::Timer* PrefsCloseTimer = nullptr;
    platform::TabPanel* TabPanel1 = nullptr;
    platform::Label* StaticText4 = nullptr;
    platform::BevelButton* BevelButton1 = nullptr;    // shows the on-screen keyboard
    platform::CheckBox* CheckBox1 = nullptr;          // "Use Setup Wizard"

    // A control by its name, or null.
    platform::Control* control(const std::string& name) const;

    void PushButton2_Action();
    void PrefsCloseTimer_Action();
    void TabPanel1_Change();
    void BevelButton1_Action();
    void CheckBox1_Action();

    void Event_Open() override;
    bool Event_KeyDown(const std::string& key) override;

protected:
    void closeAfterSave() override;
    platform::Window& formWindow() override { return *this; }

private:
    void createControls();
    void bindWindowHandlers();

    std::map<std::string, platform::Control*> controls_;
};

// The editor, made and opened when none is open.
class PrefsWindow& PrefsWindow();
// The open editor, or null; never makes one.
class PrefsWindow* PrefsWindowIfOpen();
