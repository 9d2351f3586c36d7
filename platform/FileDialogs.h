#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file type a file-open dialog offers: its name, the old Mac type code, and extensions as
// "jpg;jpeg".
struct FileType {
    std::string Name;
    std::string MacType;
    std::string Extensions;
};

class Window;

// The modal file-open dialog: the chosen file's absolute path, or nothing when the user cancels. It
// opens over the window that asks for it (the dialog owner, DialogOwner.h, when none is given), on
// that window's screen; once closed, the window that had the keys has them again.
std::optional<std::string> GetOpenFolderItem(const FileType& filter, Window* over = nullptr);

// While scripting is on, no dialog is shown: each is answered from the queue (a path, or nothing
// for a cancel), else by the handler, else as cancelled. Tests turn it on so that none waits.
class OpenDialogScript {
public:
    static void enable(bool on);
    static bool enabled();
    static void queue(std::optional<std::string> answer);
    static void setHandler(std::function<std::optional<std::string>(const FileType&)> handler);
    static const std::vector<FileType>& shown();
    static void clear();
};

}
