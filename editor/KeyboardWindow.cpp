/*
 * Turns presses on key zones into text. The constructor lays one Canvas per zone over the keyboard
 * picture, and a press goes to keyPressed, which edits the hidden InputText; its change handler
 * then copies the whole buffer to the field given to showFor. The slot holds the single window
 * that the two free functions at the end hand out.
 */
#include "editor/KeyboardWindow.h"

#include <QString>

#include "platform/Canvas.h"
#include "platform/TextField.h"
#include "shell/ProjectPictures.h"

using KeyboardLayout::KeyAction;
using KeyboardLayout::KeyZone;

namespace {

// The word class is needed because the function KeyboardWindow() hides the type of the same name.
platform::WindowSlot<class KeyboardWindow> slot;

// The zones in the order they are made (which differs from the order of the rows).
const char* const kCreationOrder[] = {
    "key_1", "key_2", "key_3", "key_4", "key_5", "key_6", "key_7", "key_8", "key_9", "key_0", "Key_dash",
    "key_back", "key_p", "key_o", "key_i", "key_u", "key_y", "key_t", "key_r", "key_e", "key_w", "key_q",
    "key_x", "key_z", "key_s", "key_a", "key_v", "key_c", "key_f", "key_d", "key_org", "key_forwardslash",
    "key_com", "key_h", "key_g", "key_j", "key_l", "key_k", "key_space", "key_m", "key_n", "key_b",
    "key_unsc", "key_shift", "key_period", "key_comma", "Key_equals", "key_leftBracket", "key_rightBracket1",
    "key_semicolon", "key_quote", "key_backslash", "InputText", "key_shift1",
};

const KeyZone* zoneNamed(std::string_view name)
{
    for (const KeyZone& z : KeyboardLayout::zones())
        if (z.name == name) return &z;
    return nullptr;
}

}

KeyboardWindow::KeyboardWindow() : platform::Window(Kind::FloatingTool)
{
    setTitle("Keyboard");
    setFixedContentSize(KeyboardLayout::Width, KeyboardLayout::Height);
    Canvas1 = new platform::Canvas(content(), "Canvas1", 0, 0, KeyboardLayout::Width, KeyboardLayout::Height);
    Canvas1->setBackdrop(ProjectPictures::keyboard1());
    // Each name other than InputText must exist in the zone table, because the zone found is used
    // without a further check.
    for (const char* name : kCreationOrder) {
        if (std::string_view(name) == "InputText") {
            // With top -49 and height 22 the field ends at -27, above the content's top edge.
            InputText = new platform::TextField(content(), "InputText", 206, -49, 376, 22);
            InputText->onTextChange = [this] { InputText_TextChange(); };
            continue;
        }
        const KeyZone* z = zoneNamed(name);
        // The right shift key belongs to the window itself, every other zone to the picture.
        QWidget* parent = z->name == "key_shift1" ? content() : static_cast<QWidget*>(Canvas1);
        auto* c = new platform::Canvas(parent, std::string(z->name), z->left, z->top, z->width, KeyboardLayout::KeyHeight);
        // Without focus, a press on a key does not take the keyboard focus away from the widget
        // that has it.
        c->setFocusPolicy(Qt::NoFocus);
        // The lambda keeps the pointer z, which is sound because the zone table is constant and
        // outlives the window.
        c->onMouseDown = [this, z](int, int) { return keyPressed(*z); };
    }
}

platform::Canvas* KeyboardWindow::zone(std::string_view name) const
{
    // findChild searches all levels, so it reaches key_shift1 on the content as well as the zones
    // inside Canvas1.
    return findChild<platform::Canvas*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

void KeyboardWindow::showFor(platform::TextField* target, platform::Window* owner)
{
    target_ = target;
    owner_ = owner;
    Show();
}

bool KeyboardWindow::keyPressed(const KeyZone& z)
{
    switch (z.action) {
    case KeyAction::Type: {
        // Shift is read before it is cleared: with it on, q gives Q and the next q gives q.
        // Backspace leaves the latch as it is.
        const char16_t c = shift ? z.shifted : z.plain;
        shift = false;
        InputText->setText(InputText->Text() + QString(QChar(c)).toStdString());
        break;
    }
    case KeyAction::Backspace: {
        // Going through QString removes a whole UTF-16 unit instead of one byte of the UTF-8 text.
        const QString text = QString::fromStdString(InputText->Text());
        if (!text.isEmpty()) InputText->setText(text.left(text.size() - 1).toStdString());
        break;
    }
    case KeyAction::Shift: shift = !shift; break;
    case KeyAction::Close: Close(); break;
    }
    return false;
}

// Both pointers are QPointers and turn null when their object is destroyed; isClosed covers a
// window that is closed but still exists.
void KeyboardWindow::InputText_TextChange()
{
    // Only a field whose window is still open: typing never brings a closed editor back.
    if (target_ && owner_ && !owner_->isClosed()) target_->setText(InputText->Text());
}

class KeyboardWindow& KeyboardWindow() { return slot.get(); }
class KeyboardWindow* KeyboardWindowIfOpen() { return slot.existing(); }
