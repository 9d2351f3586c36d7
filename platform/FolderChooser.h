#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/FolderItem.h"

namespace platform {

// The modal folder chooser: the chosen folder, or no item when the user cancels. The prompt is
// shown as the dialog's caption when it is not empty. It opens over the dialog owner
// (DialogOwner.h); once closed, the window that had the keys has them again.
FolderItem SelectFolder(const std::string& prompt = {});

// While scripting is on, no dialog is shown: each is answered from the queue (a path, or nothing
// for a cancel), else by the handler, else as cancelled. Tests turn it on so that none waits.
class SelectFolderScript {
public:
    static void enable(bool on);
    static bool enabled();
    static void queue(std::optional<std::string> answer);
    static void setHandler(std::function<std::optional<std::string>()> handler);
    // How many choosers were asked for since the last clear.
    static int shownCount();
    static void clear();
};

}
