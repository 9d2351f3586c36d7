#pragma once
#include <string>

#include "platform/Window.h"

namespace platform {
class BevelButton;
class ListBox;
class PushButton;
class RecordSet;
}

// "Manage Slideshow Settings": every settings set by name, deleted after a confirmation, or opened in
// the settings editor (a chosen set, or a new one). Modal; each showing is a fresh window, reached
// through SettingsDeleteWindow() (which makes and opens it) or SettingsDeleteWindowIfOpen().
class SettingsDeleteWindow : public platform::Window {
public:
    SettingsDeleteWindow();

    // The list's column holding a set's `ID`: the key of deleting and editing.
    static constexpr int IdColumn = 13;

    platform::ListBox* SettingsListBox = nullptr;
    platform::PushButton* deletecancelbtn = nullptr;   // "Ok"
    platform::BevelButton* AddSettingsBtn = nullptr;   // "+"
    platform::BevelButton* DeleteSettingsBtn = nullptr;
    platform::BevelButton* EditSettingsBtn = nullptr;

    void Event_Open() override;
    // However the manager closes, the operator window's lists leave its row.
    void Event_Close() override;
    // Fills the list with every set of the settings database.
    void searchdb();
    void PopulateListBox(platform::ListBox& list, platform::RecordSet& records);
    // Deletes the selected row's set by its `ID`; a failure is reported and the list stays.
    void DeleteSetting();

    // The list's and buttons' handlers.
    void SettingsListBox_KeyUp(const std::string& key);
    void SettingsListBox_DoubleClick();
    void DeleteSettingsBtn_MouseUp();
    void EditSettingsBtn_MouseUp();
    void AddSettingsBtn_Action();
    void deletecancelbtn_Action();

private:
    void createControls();
    void setRowButtonsEnabled(bool enabled);
    bool hasSelection() const;
    // Asks, then deletes the selected set; false when no row is selected or the operator cancelled.
    bool confirmAndDelete();
    void editSelected();
};

class SettingsDeleteWindow& SettingsDeleteWindow();
class SettingsDeleteWindow* SettingsDeleteWindowIfOpen();
