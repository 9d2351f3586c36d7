/*
 * Answers a question through a modal Qt box or, when scripted, without showing anything. One
 * process-wide state decides: with scripting off, MessageBox waits in showModal; with it on, the
 * request is recorded and answered at once. The script's functions only read or change that state,
 * so answers and a handler can be set up before scripting is turned on.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/DialogOwner.h"
#include "platform/Window.h"


namespace platform {

namespace {

struct ScriptState {
    bool on = false;
    std::deque<BoxAnswer> answers;
    std::function<std::optional<BoxAnswer>(const ShownBox&)> handler;
    std::vector<ShownBox> shown;
};

ScriptState& state()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static ScriptState s;
    return s;
}

// An OK/Cancel box gives OK here, the same default button that showModal sets.
BoxAnswer defaultAnswer(BoxButtons buttons) { return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::OK; }

QMessageBox::Icon qtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Caution: return QMessageBox::Warning;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Note: return QMessageBox::Information;
    case BoxIcon::Stop: return QMessageBox::Critical;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Without an owner, in the middle of the main screen rather than on the screen under the pointer.
void centreOnMainScreen(QWidget& box)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize size = box.sizeHint();
    // move takes the top left corner, hence half the size off the centre: a 400 by 200 box goes
    // 200 left and 100 up from it. The size hint stands in for a size the box does not have before
    // it is shown.
    box.move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

BoxAnswer showModal(const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    // Declared first so that it lives until the function returns, after the box has been deleted.
    const KeysComeBack keys;
    // A dialog opens over its parent, on the parent's screen, shown or hidden. On the heap: an owner
    // deleted while the box waits deletes its box.
    Window* owner = dialogOwner();
    const QPointer<QMessageBox> box =
        new QMessageBox(qtIcon(icon), QApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::NoButton, owner);
    // Otherwise Qt guesses the format, and text that looks like markup would be rendered instead
    // of shown as written.
    box->setTextFormat(Qt::PlainText);
    switch (buttons) {
    case BoxButtons::OK:
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case BoxButtons::OKCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        // Escape and the close button then count as No.
        box->setEscapeButton(QMessageBox::No);
        break;
    }
    if (!owner) centreOnMainScreen(*box);
    const int pressed = box->exec();
    // If the owner was deleted during exec and took the box along, the QPointer is null and this
    // does nothing. Otherwise the box must go here, or it would stay under its owner until that is
    // deleted.
    delete box.data();
    switch (pressed) {
    case QMessageBox::Ok: return BoxAnswer::OK;
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    // Cancel lands here, and so does a box that ended without one of the buttons above. Neither
    // may pass for a Yes or an OK.
    default: return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
    }
}

}

BoxAnswer MessageBox(const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    ScriptState& s = state();
    if (!s.on) return showModal(text, buttons, icon);
    // The handler gets this local copy, not the element in the list, which would move if the
    // handler opened another box. The list is filled first, so a handler that looks at shown()
    // finds the current box last.
    const ShownBox box{text, buttons, icon};
    s.shown.push_back(box);
    if (!s.answers.empty()) {
        // Returned as queued, without a check that the box has such a button.
        const BoxAnswer answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    if (s.handler)
        if (const auto answer = s.handler(box)) return *answer;
    return defaultAnswer(buttons);
}

void MsgBox(const std::string& text) { MessageBox(text); }

void MessageBoxScript::enable(bool on) { state().on = on; }
bool MessageBoxScript::enabled() { return state().on; }
void MessageBoxScript::queue(BoxAnswer answer) { state().answers.push_back(answer); }
void MessageBoxScript::setHandler(std::function<std::optional<BoxAnswer>(const ShownBox&)> handler)
{
    state().handler = std::move(handler);
}
// A reference to the live list: later boxes appear in it and clear empties it, while shownTexts
// gives a copy.
const std::vector<ShownBox>& MessageBoxScript::shown() { return state().shown; }

std::vector<std::string> MessageBoxScript::shownTexts()
{
    std::vector<std::string> texts;
    for (const ShownBox& box : state().shown) texts.push_back(box.text);
    return texts;
}

void MessageBoxScript::clear()
{
    // The on switch is left as it is, so scripting stays on between two runs that each start with
    // clear.
    ScriptState& s = state();
    s.answers.clear();
    s.handler = nullptr;
    s.shown.clear();
}

}
