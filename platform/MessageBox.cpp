#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>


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
    static ScriptState s;
    return s;
}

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

BoxAnswer showModal(const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    QMessageBox box(qtIcon(icon), QApplication::applicationDisplayName(), QString::fromStdString(text));
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case BoxButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case BoxButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return BoxAnswer::OK;
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
    }
}

}

BoxAnswer MessageBox(const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    ScriptState& s = state();
    if (!s.on) return showModal(text, buttons, icon);
    const ShownBox box{text, buttons, icon};
    s.shown.push_back(box);
    if (!s.answers.empty()) {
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
const std::vector<ShownBox>& MessageBoxScript::shown() { return state().shown; }

std::vector<std::string> MessageBoxScript::shownTexts()
{
    std::vector<std::string> texts;
    for (const ShownBox& box : state().shown) texts.push_back(box.text);
    return texts;
}

void MessageBoxScript::clear()
{
    ScriptState& s = state();
    s.answers.clear();
    s.handler = nullptr;
    s.shown.clear();
}

}
