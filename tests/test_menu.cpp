/*
 * Tests how one menu definition serves many windows. The fixture builds a platform MenuBar and
 * installs it on the application; each window then makes its own Qt menu bar from it, with one
 * action per item that is not a separator. Whether an action is usable depends on two things: the
 * shared item being enabled, and that window having a handler for the item's name, with the quit
 * item exempt from the second.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QtTest/QTest>
#include <memory>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Menu.h"
#include "platform/Window.h"
#include "support/Wait.h"

using platform::MenuItem;
using platform::Window;

namespace {

// Makes an item ready to hand over to a menu, which takes ownership through Append; without a
// shortcut argument the item gets an empty one.
std::unique_ptr<MenuItem> item(MenuItem::Kind kind, const char* name, const char* text, const char* shortcut = "")
{
    return std::make_unique<MenuItem>(kind, name, text, shortcut, true);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = std::make_unique<platform::MenuBar>();
        auto& file = bar->AddMenu("FileMenu", "File");
        file.Append(item(MenuItem::Kind::Quit, "FileQuit", "Quit", "Cmd+Q"));
        auto& edit = bar->AddMenu("EditMenu", "Edit");
        edit.Append(item(MenuItem::Kind::Plain, "EditUndo", "Undo", "Cmd+Z"));
        edit.Append(item(MenuItem::Kind::Separator, "EditSep", "-"));
        edit.Append(item(MenuItem::Kind::Plain, "EditCut", "Cut", "Cmd+X"));
        auto& help = bar->AddMenu("HelpMenu", "Help", true);
        help.Append(item(MenuItem::Kind::Plain, "HelpCheckforUpdates", "Check for Updates...", "Cmd+U"));
        // The application gets a plain pointer while the fixture keeps ownership, so the bar has
        // to be in place before a test creates its first window and be withdrawn before the
        // fixture dies.
        platform::Application::instance()->setMenuBar(bar.get());
    }
    void TearDown() override
    {
        // Windows go first, with their leftover events, because their actions are built from the
        // bar that is withdrawn last.
        for (Window* w : Window::OpenWindows()) w->Close();
        testsupport::runEventsFor(1);
        platform::Application::instance()->setMenuBar(nullptr);
    }
    std::unique_ptr<platform::MenuBar> bar;
};

}

TEST_F(MenuTest, ItemsAreFoundByNameAtAnyDepthIgnoringCase)
{
    struct Case { const char* name; const char* text; };
    // Menus are found by the same lookup as their items, as "HelpMenu" shows.
    for (const Case& c : {Case{"HelpCheckforUpdates", "Check for Updates..."}, Case{"helpcheckforupdates", "Check for Updates..."},
                          Case{"EditCut", "Cut"}, Case{"HelpMenu", "Help"}, Case{"FileQuit", "Quit"}}) {
        MenuItem* found = bar->Find(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->Text(), c.text);
    }
    EXPECT_EQ(bar->Find("NoSuchItem"), nullptr);
    // The three menus have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(bar->Menu(3), platform::OutOfBoundsException);
}

TEST_F(MenuTest, EachWindowBuildsItsOwnBarInTheDefinitionsOrder)
{
    Window a, b;
    ASSERT_NE(a.qtMenuBar(), nullptr);
    ASSERT_NE(b.qtMenuBar(), nullptr);
    EXPECT_NE(a.qtMenuBar(), b.qtMenuBar());
    QStringList titles;
    for (QAction* menu : a.qtMenuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Help"}));
    // The definition says Cmd and Qt is asked for Ctrl: the Cmd modifier is translated when the
    // action is made.
    EXPECT_EQ(a.menuAction("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(a.menuAction("EditSep"), nullptr) << "a separator is no action";
}

TEST_F(MenuTest, AnItemIsUsableOnlyInWindowsThatAnswerIt)
{
    Window answering, silent;
    int calls = 0;
    // The handler's result, true, is what ChooseMenuItem reports back; a window without a handler
    // reports false.
    answering.AddMenuHandler("HelpCheckforUpdates", [&] { ++calls; return true; });

    EXPECT_TRUE(answering.menuAction("HelpCheckforUpdates")->isEnabled());
    EXPECT_FALSE(silent.menuAction("HelpCheckforUpdates")->isEnabled());
    EXPECT_TRUE(silent.menuAction("FileQuit")->isEnabled()) << "the quit item needs no handler";

    EXPECT_TRUE(answering.ChooseMenuItem("HelpCheckforUpdates"));
    EXPECT_FALSE(silent.ChooseMenuItem("HelpCheckforUpdates"));
    EXPECT_FALSE(answering.ChooseMenuItem("NoSuchItem"));
    answering.menuAction("HelpCheckforUpdates")->trigger();
    // One call from ChooseMenuItem and one from triggering the action; the silent window and the
    // unknown name add none.
    EXPECT_EQ(calls, 2);
}

TEST_F(MenuTest, DisablingAnItemByCodeDisablesItEverywhere)
{
    Window w;
    int calls = 0;
    w.AddMenuHandler("HelpCheckforUpdates", [&] { ++calls; return true; });
    // The change is made on the shared item after the window exists, and the window's action has
    // to follow it without being rebuilt.
    bar->Find("HelpCheckforUpdates")->setEnabled(false);
    EXPECT_FALSE(w.menuAction("HelpCheckforUpdates")->isEnabled());
    EXPECT_FALSE(w.ChooseMenuItem("HelpCheckforUpdates"));
    bar->Find("HelpCheckforUpdates")->setEnabled(true);
    EXPECT_TRUE(w.menuAction("HelpCheckforUpdates")->isEnabled());
    EXPECT_TRUE(w.ChooseMenuItem("HelpCheckforUpdates"));
    // The choice made while the item was disabled never reached the handler.
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, FullScreenWindowShowsNoBarButItsShortcutsWork)
{
    auto* show = new Window(Window::Kind::FullScreen);
    int calls = 0;
    show->AddMenuHandler("HelpCheckforUpdates", [&] { ++calls; return true; });
    show->FullScreenOver({0, 0, 1920, 1080});
    show->open();
    show->BringToFront();
    // Shortcuts go to the active window, so the key press below would be lost if it were sent
    // before activation; the wait lasts up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(show, 30000));
    EXPECT_FALSE(show->MenuBarVisible());
    EXPECT_FALSE(show->qtMenuBar()->isVisible());
    EXPECT_EQ(show->Height(), 1080);

    // Control plus U matches the item's Cmd+U, although the bar that holds the action is hidden.
    QTest::keyClick(show, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, OrdinaryWindowShowsItsBarAboveTheContent)
{
    auto* doc = new Window(Window::Kind::Document);
    doc->setBounds(50, 50, 390, 467);
    doc->open();
    EXPECT_TRUE(doc->MenuBarVisible());
    EXPECT_GT(doc->content()->y(), 0);
    // Height counts the content without the bar: it stays 467 whether the bar is shown or not,
    // while the content's y drops to 0 once the bar is hidden.
    EXPECT_EQ(doc->Height(), 467);
    doc->setMenuBarVisible(false);
    EXPECT_EQ(doc->content()->y(), 0);
    EXPECT_EQ(doc->Height(), 467);
}
