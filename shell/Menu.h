#pragma once
#include "platform/Menu.h"

// The application's one menu bar: File, Edit and Help. It holds no actions: each window binds its
// handlers to the items by the items' names (AddMenuHandler), and the window in front answers.
class Menu : public platform::MenuBar {
public:
    Menu();   // builds the File, Edit and Help menus, in this order

    void Untitled1();   // File
    void Untitled2();   // Edit
    void Untitled4();   // Help

private:
    struct ItemSpec {
        platform::MenuItem::Kind kind;
        const char* name;
        const char* text;
        const char* shortcut;
        bool autoEnable;
    };
    void build(const ItemSpec& title, std::initializer_list<ItemSpec> items);
};

// The menu bar, made at the first call.
class Menu& Menu();
