#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QtTest/QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/CheckBox.h"
#include "platform/Label.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "support/Keyboard.h"
#include "support/Wait.h"

using platform::Window;
using platform::WindowSlot;

namespace {

std::vector<std::string> journal;

class ProbeWindow;
WindowSlot<ProbeWindow> probeSlot;
ProbeWindow& Probe();

class ProbeWindow : public Window {
public:
    static inline int made = 0;
    bool cancelClose = false;
    bool closeInOpen = false;
    bool reenterInOpen = false;
    std::vector<bool> cancelAsked;   // appQuitting of each CancelClose
    std::vector<std::string> keys;
    platform::Timer* timer = nullptr;

    ProbeWindow() : Window(Kind::Document)
    {
        ++made;
        journal.push_back("constructed");
        timer = new platform::Timer(this, 0, 10);
        // Made in this order on purpose: their Open handlers run in creation order, not by name.
        auto* zeta = new platform::Label(content(), "Zeta", 10, 10, 100, 20);
        zeta->onOpen = [] { journal.push_back("Zeta open"); };
        auto* alpha = new platform::Label(content(), "Alpha", 10, 40, 100, 20);
        alpha->onOpen = [] { journal.push_back("Alpha open"); };
    }
    ~ProbeWindow() override { journal.push_back("destroyed"); }

    void Event_Open() override
    {
        journal.push_back("open");
        if (reenterInOpen) {
            ProbeWindow& again = Probe();
            journal.push_back(&again == this ? "re-entry found it" : "re-entry made another");
        }
        if (closeInOpen) Close();
    }
    void Event_Close() override { journal.push_back("close"); }
    bool Event_CancelClose(bool appQuitting) override
    {
        cancelAsked.push_back(appQuitting);
        return cancelClose;
    }
    bool Event_KeyDown(const std::string& key) override
    {
        keys.push_back(key);
        return true;
    }
};

// Flags set before the accessor builds the window.
struct Setup {
    bool closeInOpen = false;
    bool reenterInOpen = false;
} setup;

ProbeWindow& Probe()
{
    return probeSlot.get([] {
        auto* w = new ProbeWindow;
        w->closeInOpen = setup.closeInOpen;
        w->reenterInOpen = setup.reenterInOpen;
        return w;
    });
}

class WindowAccessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        ProbeWindow::made = 0;
        setup = {};
    }
    void TearDown() override
    {
        if (ProbeWindow* w = probeSlot.existing()) w->Close();
        testsupport::runEventsFor(1);
    }
};

}

TEST_F(WindowAccessor, MakesTheWindowOnceAndOpensItBeforeReturning)
{
    EXPECT_EQ(probeSlot.existing(), nullptr);
    ProbeWindow& first = Probe();
    EXPECT_EQ(journal, (std::vector<std::string>{"constructed", "Zeta open", "Alpha open", "open"}));
    EXPECT_TRUE(first.Visible());
    EXPECT_EQ(&Probe(), &first);
    EXPECT_EQ(probeSlot.existing(), &first);
    EXPECT_EQ(ProbeWindow::made, 1);
}

TEST_F(WindowAccessor, CodeReachedFromOpenFindsTheWindowBeingOpened)
{
    setup.reenterInOpen = true;
    Probe();
    EXPECT_EQ(ProbeWindow::made, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"constructed", "Zeta open", "Alpha open", "open", "re-entry found it"}));
}

TEST_F(WindowAccessor, AfterCloseTheNonMakingFormGivesNoneAndTheAccessorBuildsAfresh)
{
    ProbeWindow& first = Probe();
    first.Close();
    EXPECT_EQ(journal.back(), "close");
    EXPECT_FALSE(first.Visible());
    EXPECT_EQ(probeSlot.existing(), nullptr);
    first.Close();   // a second close does nothing
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "close"), 1);

    testsupport::runEventsFor(1);
    EXPECT_EQ(journal.back(), "destroyed");
    ProbeWindow& second = Probe();
    EXPECT_EQ(ProbeWindow::made, 2);
    EXPECT_EQ(probeSlot.existing(), &second);
}

TEST_F(WindowAccessor, WindowClosedByItsOwnOpenIsNeitherShownNorKept)
{
    setup.closeInOpen = true;
    ProbeWindow& w = Probe();
    EXPECT_TRUE(w.isClosed());
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(probeSlot.existing(), nullptr);
}

TEST_F(WindowAccessor, TimersOfAClosedWindowStopAtOnce)
{
    ProbeWindow& w = Probe();
    int fired = 0;
    w.timer->Action = [&] { ++fired; };
    w.timer->setMode(2);
    w.Close();
    testsupport::runEventsFor(60);
    EXPECT_EQ(fired, 0);
}

TEST_F(WindowAccessor, CloseBoxAsksCancelCloseAndARefusalKeepsTheWindow)
{
    ProbeWindow& w = Probe();
    w.cancelClose = true;
    w.close();
    EXPECT_EQ(w.cancelAsked, std::vector<bool>{false});
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(probeSlot.existing(), &w);

    w.cancelClose = false;
    w.close();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(journal.back(), "close");
}

TEST_F(WindowAccessor, QuitAsksEveryWindowAndStopsAtARefusal)
{
    ProbeWindow& w = Probe();
    auto* app = platform::Application::instance();
    ASSERT_NE(app, nullptr);

    w.cancelClose = true;
    app->Quit(0);
    EXPECT_EQ(w.cancelAsked, std::vector<bool>{true});
    EXPECT_FALSE(w.isClosed());
    EXPECT_FALSE(app->isQuitting());

    w.cancelClose = false;
    app->Quit(0);
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(app->quitCode(), 0);
}

TEST_F(WindowAccessor, KeysArriveAsTheFrameworkKeyTexts)
{
    ProbeWindow& w = Probe();
    struct Case { Qt::Key key; QString text; std::string expected; };
    const std::vector<Case> cases = {
        {Qt::Key_Left, "", "\x1c"},  {Qt::Key_Right, "", "\x1d"}, {Qt::Key_Up, "", "\x1e"},
        {Qt::Key_Down, "", "\x1f"},  {Qt::Key_PageDown, "", "\x0c"}, {Qt::Key_Return, "\r", "\r"},
        {Qt::Key_Space, " ", " "},   {Qt::Key_A, "a", "a"},
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QCoreApplication::sendEvent(&w, &press);
    }
    ASSERT_EQ(w.keys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(w.keys[i], cases[i].expected) << "case " << i;
}

namespace {

class ClickWindow : public Window {
public:
    bool capture = false;
    std::vector<std::string> events;
    bool Event_MouseDown(int x, int y) override
    {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        return capture;
    }
    void Event_MouseUp(int x, int y) override { events.push_back("up " + std::to_string(x) + "," + std::to_string(y)); }
};

}

TEST(WindowEvents, MouseUpFollowsOnlyACapturedMouseDown)
{
    for (const bool capture : {false, true}) {
        ClickWindow w;
        w.capture = capture;
        w.setBounds(100, 100, 200, 150);
        w.open();
        QTest::mouseClick(w.content(), Qt::LeftButton, {}, QPoint(12, 34));
        const std::vector<std::string> expected =
            capture ? std::vector<std::string>{"down 12,34", "up 12,34"} : std::vector<std::string>{"down 12,34"};
        EXPECT_EQ(w.events, expected) << "capture " << capture;
        w.Close();
    }
    testsupport::runEventsFor(1);
}

TEST(WindowEvents, FullScreenOverTheSecondScreenCoversItExactly)
{
    auto* w = new Window(Window::Kind::Document);
    const auto second = platform::Screen(1);
    ASSERT_TRUE(second);
    w->FullScreenOver(*second);
    w->open();
    EXPECT_EQ(w->geometry(), QRect(1920, 0, 1280, 1024));
    EXPECT_EQ(w->Width(), 1280);
    EXPECT_EQ(w->Height(), 1024);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->screen(), platform::qtScreen(1));
    w->Close();
    testsupport::runEventsFor(1);
}

TEST(WindowEvents, ContentSizeExcludesTheMenuBarArea)
{
    Window w;
    w.setBounds(10, 20, 390, 467);
    EXPECT_EQ(w.Width(), 390);
    EXPECT_EQ(w.Height(), 467);
    EXPECT_EQ(w.content()->height(), 467);
}

// A control placed beyond the window's edges is never seen, so the keyboard never reaches it:
// not by Tab or Backtab, not as the window's first focus, and a key cannot change it unseen.
TEST(WindowEvents, ControlsOutsideTheContentTakeNoFocus)
{
    auto* w = new Window(Window::Kind::Document);
    w->setBounds(100, 100, 300, 200);
    // The first two are made first, so they would come first in the keyboard order.
    auto* aboveTop = new platform::CheckBox(w->content(), "AboveTop", 20, -50, 150, 20, "Above");
    auto* pastRight = new platform::CheckBox(w->content(), "PastRight", 320, 10, 150, 20, "Right");
    auto* first = new platform::CheckBox(w->content(), "First", 10, 10, 150, 20, "First");
    auto* edge = new platform::CheckBox(w->content(), "Edge", 250, 190, 150, 20, "Partly seen");
    auto* last = new platform::CheckBox(w->content(), "Last", 10, 100, 150, 20, "Last");
    w->open();
    QApplication::setActiveWindow(w);
    testsupport::runEventsFor(1);
    // Check boxes take the focus from Tab only: the window starts with none of them focused.
    EXPECT_EQ(QApplication::focusWidget(), w->content());

    const QWidget* outside[] = {aboveTop, pastRight};
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        std::vector<QWidget*> reached;
        for (int i = 0; i < 8; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
            reached.push_back(QApplication::focusWidget());
        }
        for (const QWidget* hidden : outside)
            EXPECT_EQ(std::count(reached.begin(), reached.end(), hidden), 0) << hidden->objectName().toStdString();
        for (const QWidget* seen : {static_cast<QWidget*>(first), static_cast<QWidget*>(edge), static_cast<QWidget*>(last)})
            EXPECT_GT(std::count(reached.begin(), reached.end(), seen), 0) << seen->objectName().toStdString();
    }

    // Focus given by other means moves on to a control that can be seen.
    pastRight->setFocus();
    EXPECT_NE(QApplication::focusWidget(), pastRight);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(pastRight->Value());
    EXPECT_FALSE(aboveTop->Value());
    w->Close();
    testsupport::runEventsFor(1);
}

// A window's first focus is never a push button or a check box, which take it from Tab only: Space
// would press what the user never aimed at. It goes to the first control in view that a click would
// focus, else to none, and the window's own KeyDown gets the keys.
TEST(WindowEvents, FirstFocusIsNoButtonOrBox)
{
    for (const bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "with text fields" : "buttons and boxes only");
        auto* w = new ProbeWindow;
        w->setBounds(100, 100, 300, 200);
        auto* button = new platform::PushButton(w->content(), "Select", 10, 10, 80, 20, "Select...");
        auto* box = new platform::CheckBox(w->content(), "Portrait", 10, 40, 150, 20, "Portrait Display");
        QWidget* expected = w->content();
        if (withField) {
            new platform::TextField(w->content(), "Unseen", 320, 10, 40, 22, "1");
            expected = new platform::TextField(w->content(), "Interval", 10, 70, 40, 22, "3");
        }
        int pressed = 0;
        button->onAction = [&] { ++pressed; };
        w->open();
        QApplication::setActiveWindow(w);
        testsupport::runEventsFor(1);
        QWidget* first = QApplication::focusWidget();
        EXPECT_EQ(first, expected);
        ASSERT_NE(first, nullptr);
        QTest::keyClick(first, Qt::Key_Space);
        EXPECT_EQ(pressed, 0);
        EXPECT_FALSE(box->Value());
        if (!withField) EXPECT_EQ(w->keys, std::vector<std::string>{" "});
        w->Close();
        testsupport::runEventsFor(1);
    }
}

namespace {

// How many connections a signal of any object has (QObject tells only the object itself).
struct Receivers : QObject {
    static int of(const QObject* sender, const char* signal) { return (sender->*&Receivers::receivers)(signal); }
};

}

// A window deleted while a control of it has the keyboard (a show stopped before the window system's
// activation of it arrived): the focus leaves the control while the window is half destroyed, and
// the window's own focus handling must not run then. It would read a window that is no longer one;
// in a plain build nothing shows, so the test looks for the window's watch when the focus leaves.
TEST(WindowEvents, AWindowDeletedWhileAControlHasTheKeyboard)
{
    const auto watches = [] { return Receivers::of(qApp, SIGNAL(focusChanged(QWidget*, QWidget*))); };
    const int before = watches();
    auto* w = new Window(Window::Kind::Document);
    w->setBounds(100, 100, 300, 200);
    auto* field = new platform::TextField(w->content(), "Interval", 10, 10, 40, 22, "3");
    w->open();
    field->setFocus();
    int watchesWhenTheFocusLeft = -1;
    QObject looking;
    QObject::connect(qApp, &QApplication::focusChanged, &looking, [&](QWidget* old, QWidget*) {
        if (old == field) watchesWhenTheFocusLeft = watches() - 1;   // not this one
    });
    const QPointer<Window> closed(w);
    w->Close();
    QApplication::setActiveWindow(w);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(watchesWhenTheFocusLeft, before) << "the deleted window still watched the focus";
}

namespace {

// A window whose close handling may bring another one forward.
class HandingOnWindow : public Window {
public:
    using Window::Window;
    Window* forwardOnClose = nullptr;
    void Event_Close() override
    {
        if (forwardOnClose) forwardOnClose->BringToFront();
    }
};

}

// When a window of any kind closes, by code (a click on About) or by the window system (the help
// window's close box), the window that had the keys when it opened has them again (the window
// system would leave them with no window), unless its own close handling gave them to another.
TEST(WindowEvents, AClosingWindowGivesTheKeysBack)
{
    using Kind = Window::Kind;
    struct Case {
        const char* what;
        Kind kind;
        bool showHadKeys;          // a full-screen window had them, not an ordinary one
        bool byWindowSystem;
        bool closeBringsAnother;
    };
    const Case cases[] = {
        {"a sheet", Kind::Sheet, false, false, false},
        {"a modal window", Kind::MovableModal, false, false, false},
        {"a modal window whose close brings another window forward", Kind::MovableModal, false, false, true},
        {"a document window closed by the window system", Kind::Document, false, true, false},
        {"a document window opened from a show's keys", Kind::Document, true, true, false},
        {"a frameless box closed by a click", Kind::PlainBox, false, false, false},
        {"a frameless box opened from a show's keys", Kind::PlainBox, true, false, false},
        {"a floating tool closed by the window system", Kind::FloatingTool, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* controls = new Window(Kind::Document);
        controls->setBounds(100, 100, 300, 200);
        controls->open();
        auto* other = new Window(Kind::Document);
        other->setBounds(500, 100, 300, 200);
        other->open();
        auto* show = new Window(Kind::FullScreen);
        show->FullScreenOver(*platform::Screen(1));
        show->open();
        Window* hadKeys = c.showHadKeys ? show : controls;
        hadKeys->BringToFront();
        ASSERT_TRUE(testsupport::hasKeyboard(hadKeys));

        auto* closing = new HandingOnWindow(c.kind, c.kind == Kind::Sheet ? controls : nullptr);
        if (c.closeBringsAnother) closing->forwardOnClose = other;
        closing->open();
        closing->BringToFront();
        ASSERT_TRUE(testsupport::hasKeyboard(closing));
        if (c.byWindowSystem) closing->close();
        else closing->Close();
        ASSERT_TRUE(closing->isClosed());
        EXPECT_TRUE(testsupport::hasKeyboard(c.closeBringsAnother ? other : hadKeys));
        for (Window* w : {controls, other, show}) w->Close();
        testsupport::runEventsFor(1);
    }
}
