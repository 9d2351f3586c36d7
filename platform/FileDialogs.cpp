/*
 * Asks for a file with Qt's open dialog, or answers from a script shared by the whole process.
 * With scripting on, a request is recorded, then answered by the oldest queued answer, the handler
 * or a cancel, in that order, and no dialog is made.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>
#include <deque>

#include "platform/DialogOwner.h"
#include "platform/Window.h"

namespace platform {

namespace {

struct Script {
    bool on = false;
    std::deque<std::optional<std::string>> answers;
    std::function<std::optional<std::string>(const FileType&)> handler;
    std::vector<FileType> shown;
};

Script& script()
{
    static Script s;
    return s;
}

QString filterOf(const FileType& type)
{
    QStringList patterns;
    // Name "JPEG" with extensions "jpg;jpeg" gives "JPEG (*.jpg *.jpeg)", the form Qt expects;
    // empty pieces are dropped.
    for (const QString& ext : QString::fromStdString(type.Extensions).split(';', Qt::SkipEmptyParts))
        patterns << "*." + ext.trimmed();
    return QString::fromStdString(type.Name) + " (" + patterns.join(' ') + ")";
}

}

std::optional<std::string> GetOpenFolderItem(const FileType& filter, Window* over)
{
    Script& s = script();
    if (s.on) {
        s.shown.push_back(filter);
        if (!s.answers.empty()) {
            // Copied before pop_front, which destroys the element that front refers to.
            std::optional<std::string> answer = s.answers.front();
            s.answers.pop_front();
            return answer;
        }
        if (s.handler) return s.handler(filter);
        return std::nullopt;
    }
    // Must be made before the dialog opens, to note who has the keys; its destructor gives them
    // back on return.
    const KeysComeBack keys;
    QWidget* parent = over ? over : dialogOwner();
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), filterOf(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

void OpenDialogScript::enable(bool on) { script().on = on; }
bool OpenDialogScript::enabled() { return script().on; }
void OpenDialogScript::queue(std::optional<std::string> answer) { script().answers.push_back(std::move(answer)); }
void OpenDialogScript::setHandler(std::function<std::optional<std::string>(const FileType&)> handler)
{
    script().handler = std::move(handler);
}
const std::vector<FileType>& OpenDialogScript::shown() { return script().shown; }
// Leaves scripting on or off as it was, so after a clear with it on, requests count as cancelled.
void OpenDialogScript::clear()
{
    Script& s = script();
    s.answers.clear();
    s.handler = nullptr;
    s.shown.clear();
}

}
