/*
 * Asks for a folder with Qt's directory dialog, or answers from a process-wide script. While
 * scripting is on, a request is counted and then takes the oldest queued answer, else the
 * handler's, else a cancel; paths from either source become a FolderItem, and a cancel becomes the
 * null item.
 */
#include "platform/FolderChooser.h"

#include <QFileDialog>
#include <deque>

#include "platform/DialogOwner.h"
#include "platform/Window.h"

namespace platform {

namespace {

struct Script {
    bool on = false;
    std::deque<std::optional<std::string>> answers;
    std::function<std::optional<std::string>()> handler;
    int shown = 0;
};

Script& script()
{
    static Script s;
    return s;
}

// An empty path counts as a cancel, just like no path, so both give the null item.
FolderItem itemFor(const std::optional<std::string>& path)
{
    if (!path || path->empty()) return {};
    return FolderItem(*path);
}

}

FolderItem SelectFolder(const std::string& prompt)
{
    Script& s = script();
    if (s.on) {
        ++s.shown;
        if (!s.answers.empty()) {
            std::optional<std::string> answer = s.answers.front();
            s.answers.pop_front();
            return itemFor(answer);
        }
        if (s.handler) return itemFor(s.handler());
        return {};
    }
    // Notes the window with the keys before the dialog takes them, and returns them when this
    // function ends.
    const KeysComeBack keys;
    const QString path = QFileDialog::getExistingDirectory(dialogOwner(), QString::fromStdString(prompt), QString(),
                                                           QFileDialog::ShowDirsOnly);
    if (path.isEmpty()) return {};
    return FolderItem(path.toStdString());
}

void SelectFolderScript::enable(bool on) { script().on = on; }
bool SelectFolderScript::enabled() { return script().on; }
void SelectFolderScript::queue(std::optional<std::string> answer) { script().answers.push_back(std::move(answer)); }
void SelectFolderScript::setHandler(std::function<std::optional<std::string>()> handler)
{
    script().handler = std::move(handler);
}
int SelectFolderScript::shownCount() { return script().shown; }
// Resets the count with the answers and handler, but doesn't switch scripting off.
void SelectFolderScript::clear()
{
    Script& s = script();
    s.answers.clear();
    s.handler = nullptr;
    s.shown = 0;
}

}
