#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace platform {

class Window;

// One entry of the menu bar definition: a menu title, a plain item, a separator or the
// framework's quit item. Windows bind their handlers to items by the item's name.
class MenuItem {
public:
    enum class Kind { Title, Plain, Separator, Quit };

    MenuItem(Kind kind, std::string name, std::string text, std::string shortcut, bool autoEnable);

    Kind kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    // As written in the definition: "Cmd+Q" (the command key is Ctrl off the Mac) or "".
    const std::string& Shortcut() const { return shortcut_; }
    bool AutoEnable() const { return autoEnable_; }

    // Set by code; an item is usable in a window while it is enabled and that window answers it
    // (the quit item needs no answer).
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Appends an item under this one (a menu title holds its items) and returns it.
    MenuItem& Append(std::unique_ptr<MenuItem> item);
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem& Item(int index) const;    // throws OutOfBoundsException
    // The item with this name at any depth below this one (case ignored), or null.
    MenuItem* Find(std::string_view name) const;

private:
    Kind kind_;
    std::string name_;
    std::string text_;
    std::string shortcut_;
    bool autoEnable_;
    bool enabled_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The application's one menu bar definition: menus of named items. It holds no actions.
class MenuBar {
public:
    MenuBar();
    ~MenuBar();

    // Appends a menu (its title item) and returns it; items go under it with Append.
    MenuItem& AddMenu(std::string name, std::string text, bool autoEnable = false);
    int Count() const { return root_.Count(); }
    MenuItem& Menu(int index) const { return root_.Item(index); }
    // The item with this name at any depth (menu titles included), or null.
    MenuItem* Find(std::string_view name) const { return root_.Find(name); }

    // Builds the Qt bar of one window from this definition; its actions dispatch to the window's
    // handlers. The actions are also added to the window itself so their shortcuts work while the
    // bar is hidden.
    QMenuBar* buildFor(Window& window) const;

private:
    MenuItem root_;
};

// The Qt key sequence text of a definition's shortcut ("Cmd+Q" -> "Ctrl+Q").
std::string qtShortcut(std::string_view shortcut);

}
