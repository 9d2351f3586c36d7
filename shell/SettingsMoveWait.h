#pragma once
#include "platform/FolderItem.h"
#include "platform/Window.h"

namespace platform {
class Label;
class LockFile;
}

// The small window of a copy of the program that waits while another copy moves the settings.
// It cannot be closed: it goes when the wait ends.
class SettingsMoveWait : public platform::Window {
public:
    explicit SettingsMoveWait(const platform::FolderItem& settingsFolder);

    platform::Label* Message = nullptr;

protected:
    bool Event_CancelClose(bool appQuitting) override { return !appQuitting; }
};

// Takes the settings move's lock, which another copy of the program holds while it moves the
// settings into settingsFolder, waiting as long as that copy holds it. After a moment a
// SettingsMoveWait says on screen what this copy waits for (where the program has screens); it
// closes once the wait ends. 0 once the lock is held, else the system's error number.
int WaitForOtherSettingsMove(platform::LockFile& lock, const platform::FolderItem& settingsFolder);
