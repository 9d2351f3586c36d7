/*
 * Turns one tree of menu entries into a separate Qt menu bar for each window that asks for one.
 * The tree hangs below a nameless root item, each item owns its children, and lookups by index or
 * name walk that tree. buildFor goes two levels deep, titles and the items under them, and hands
 * each action to the window along with the item it came from. Enabling an item changes the tree
 * first and then has the windows' menus refreshed.
 */
#include "platform/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Window.h"

namespace platform {

MenuItem::MenuItem(Kind kind, std::string name, std::string text, std::string shortcut, bool autoEnable)
    : kind_(kind), name_(std::move(name)), text_(std::move(text)), shortcut_(std::move(shortcut)), autoEnable_(autoEnable)
{
}

void MenuItem::setEnabled(bool enabled)
{
    // An unchanged flag stops here, so the refresh that reaches beyond this item runs only on a
    // real change.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Window::refreshAllMenus();
}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> item)
{
    children_.push_back(std::move(item));
    // The reference is to the heap object, not to the vector's slot, so it stays valid when later
    // appends make the vector grow.
    return *children_.back();
}

MenuItem& MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count()) throw OutOfBoundsException("menu item index " + std::to_string(index));
    return *children_[static_cast<size_t>(index)];
}

MenuItem* MenuItem::Find(std::string_view name) const
{
    for (const auto& child : children_) {
        // Depth first, a child before what lies below it: of two equal names the first in
        // definition order wins. The item the search starts from is not compared.
        if (sameText(child->Name(), name)) return child.get();
        if (MenuItem* below = child->Find(name)) return below;
    }
    return nullptr;
}

MenuBar::MenuBar() : root_(MenuItem::Kind::Title, "", "", "", false) {}
MenuBar::~MenuBar() = default;

MenuItem& MenuBar::AddMenu(std::string name, std::string text, bool autoEnable)
{
    return root_.Append(std::make_unique<MenuItem>(MenuItem::Kind::Title, std::move(name), std::move(text), "", autoEnable));
}

std::string qtShortcut(std::string_view shortcut)
{
    std::string out(shortcut);
    // Only a leading "Cmd+" is changed: "Cmd+Shift+S" gives "Ctrl+Shift+S", and text without that
    // start passes through.
    if (out.rfind("Cmd+", 0) == 0) out.replace(0, 4, "Ctrl+");
    return out;
}

QMenuBar* MenuBar::buildFor(Window& window) const
{
    auto* bar = new QMenuBar(&window);
    // Keeps the bar inside its window where the desktop would otherwise show it as a system-wide
    // menu.
    bar->setNativeMenuBar(false);
    for (int m = 0; m < root_.Count(); ++m) {
        MenuItem& title = root_.Item(m);
        QMenu* menu = bar->addMenu(QString::fromStdString(title.Text()));
        menu->setObjectName(QString::fromStdString(title.Name()));
        for (int i = 0; i < title.Count(); ++i) {
            MenuItem& item = title.Item(i);
            if (item.kind() == MenuItem::Kind::Separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.Text()));
            action->setObjectName(QString::fromStdString(item.Name()));
            if (!item.Shortcut().empty()) {
                action->setShortcut(QKeySequence(QString::fromStdString(qtShortcut(item.Shortcut()))));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            if (item.kind() == MenuItem::Kind::Quit) action->setMenuRole(QAction::QuitRole);
            // Added to the window as well, so its shortcut works while the bar is hidden.
            window.addAction(action);
            window.registerMenuAction(item.Name(), action, &item);
        }
    }
    return bar;
}

}
