#include "shell/Menu.h"

#include <memory>

using Kind = platform::MenuItem::Kind;

Menu::Menu()
{
    Untitled1();
    Untitled2();
    Untitled4();
}

void Menu::build(const ItemSpec& title, std::initializer_list<ItemSpec> items)
{
    AddMenu(title.name, title.text, title.autoEnable);
    for (const ItemSpec& item : items) {
        auto made = std::make_unique<platform::MenuItem>(item.kind, item.name, item.text, item.shortcut, item.autoEnable);
        // The item goes under its menu's title, looked up by name as the windows look items up.
        Find(title.name)->Append(std::move(made));
    }
}

void Menu::Untitled1()
{
    build({Kind::Title, "UntitledMenu5", "File", "", false},
          {{Kind::Quit, "FileQuit", "Quit", "Cmd+Q", true}});
}

void Menu::Untitled2()
{
    build({Kind::Title, "UntitledMenu3", "Edit", "", false},
          {
              {Kind::Plain, "EditUndo", "Undo", "Cmd+Z", false},
              {Kind::Separator, "UntitledMenu4", "-", "", false},
              {Kind::Plain, "EditCut", "Cut", "Cmd+X", false},
              {Kind::Plain, "EditCopy", "Copy", "Cmd+C", false},
              {Kind::Plain, "EditPaste", "Paste", "Cmd+V", false},
              {Kind::Plain, "EditClear", "Clear", "", false},
          });
}

void Menu::Untitled4()
{
    // The About item is the platform's application-menu item where there is one; here the Help
    // menu holds it as a plain item.
    build({Kind::Title, "HelpMenu", "Help", "", true},
          {
              {Kind::Plain, "AppleAboutthisapplication", "About Pellucarte\u2122...", "", true},
              {Kind::Plain, "AppHelpDoc", "Pellucarte\u2122 Help...", "", true},
              {Kind::Plain, "HelpCheckforUpdates", "Check for Updates...", "", true},
          });
}

class Menu& Menu()
{
    static class Menu* bar = new class Menu;   // lives to the end of the run, past every window
    return *bar;
}
