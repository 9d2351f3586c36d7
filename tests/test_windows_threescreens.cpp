// The program's own windows and its real choosers on three screens, with the operator window on the
// second one and the pointer resting on the third (where a show may run): every window opens on the
// operator's screen, every chooser over the window that asked for it; once a chooser closes, the
// window that had the keys has them again.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include "editor/KeyboardWindow.h"
#include "editor/PrefsWindow.h"
#include "intake/ProxyWindow.h"
#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindow.h"
#include "operator/SettingsDeleteWindow.h"
#include "platform/FileDialogs.h"
#include "platform/FolderChooser.h"
#include "platform/PushButton.h"
#include "platform/Window.h"
#include "shell/AboutDialog.h"
#include "shell/App.h"
#include "shell/HelpWIndow.h"
#include "support/EditorFixture.h"
#include "support/JpegFixtures.h"
#include "support/Keyboard.h"
#include "support/OffscreenScreens.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

namespace {

// Counted from zero: SetUp insists on exactly three screens, so 1 and 2 both exist and are not the
// first screen, where a window placed by default might land.
constexpr int OperatorsScreen = 1;
constexpr int PointersScreen = 2;

// SetUp lays out one fixed scene for each test: the operator window on one screen, the pointer on
// another. A window that follows the pointer or falls back to the first screen then fails the
// containment checks.
class WindowsOnThreeScreens : public testsupport::EditorStoreTest {
protected:
    void SetUp() override
    {
        EditorStoreTest::SetUp();
        platform::SelectFolderScript::enable(true);
        platform::SelectFolderScript::clear();
        // A fatal failure here leaves SetUp and keeps the test body from running, so the screen
        // indices are not used on a smaller desktop.
        ASSERT_EQ(QGuiApplication::screens().size(), 3);
        // The word class is needed because the accessor function CommandWindow hides the type of
        // the same name.
        class CommandWindow& controls = testsupport::freshCommandWindow();
        const QRect screen = testsupport::screenRect(OperatorsScreen);
        controls.setLeft(screen.left() + 200);
        controls.setTop(screen.top() + 300);
        // Closing an operator window ends the run, and a modal chooser would then not wait at all:
        // one turn of the application's own loop takes that back, as a run of several cases needs.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // Set last, once the operator window is in place.
        QCursor::setPos(testsupport::screenRect(PointersScreen).center());
    }
    void TearDown() override
    {
        // The operator window is spared, since closing it ends the run; the other windows go, so
        // that the next test opens its own.
        for (platform::Window* w : platform::Window::OpenWindows())
            if (w != CommandWindowIfOpen()) w->Close();
        EditorStoreTest::TearDown();
        platform::SelectFolderScript::clear();
        // The About picture and the help folder are global settings; left set, they would reach
        // the tests that follow.
        App().AboutPageBG = {};
        HelpWIndow::setHelpFolderBaseForTest("");
    }
};

// Where the progress window of a folder's first build stood when it was shown.
class ProgressWindowWatch : public QObject {
public:
    // A filter on the application sees the events of its objects before they are delivered, so the
    // test needs no pointer to a window that does not exist yet.
    ProgressWindowWatch() { qApp->installEventFilter(this); }
    ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }
    std::optional<QRect> shownAt;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* w = dynamic_cast<class intake::ProxyWindow*>(object)) shownAt = w->frameGeometry();
        // False lets the event go on to its window; true would swallow it, and the watch would
        // change what it observes.
        return false;
    }
};

// A real chooser (not scripted), cancelled as soon as it is up: where it was and what it lay over.
struct ChooserSeen {
    QRect place;
    QWidget* over = nullptr;
};

// The call to ask blocks in the chooser's own event loop, and the timer fires inside that loop,
// notes the chooser and rejects it, which lets ask return. The result is empty if ask came back
// without a chooser having been seen.
std::optional<ChooserSeen> cancelledChooser(const std::function<void()>& ask)
{
    std::optional<ChooserSeen> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A tick that comes too early does nothing and leaves the timer running for the next one.
        if (!chooser || !chooser->isVisible()) return;
        // Stopped before the rejection, so that no later tick can record a chooser again.
        poll.stop();
        seen = ChooserSeen{chooser->frameGeometry(), chooser->parentWidget()};
        chooser->reject();
    });
    poll.start();
    // With scripting on, a queued answer would stand in for the real chooser, so both scripts are
    // off just while ask runs.
    platform::OpenDialogScript::enable(false);
    platform::SelectFolderScript::enable(false);
    ask();
    platform::OpenDialogScript::enable(true);
    platform::SelectFolderScript::enable(true);
    return seen;
}

}

TEST_F(WindowsOnThreeScreens, EveryWindowOpensOnTheOperatorsScreen)
{
    QDir help(dir.filePath("help"));
    ASSERT_TRUE(help.mkpath("."));
    {
        // The inner scope closes the file, so the page is written out before the Help window can
        // read it.
        QFile page(help.filePath("index.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Help</body></html>");
    }
    // The base is the folder that holds "help", not "help" itself.
    HelpWIndow::setHelpFolderBaseForTest(dir.path());
    platform::Picture about(420, 300);
    about.image().fill(Qt::darkBlue);

    // Each entry opens its window through a function, so a window is made at its turn and with the
    // About picture set just before.
    const struct {
        const char* what;
        std::function<platform::Window*()> open;
    } windows[] = {
        {"About", [&] { App().AboutPageBG = about; return &AboutDialog(); }},
        {"About without its picture", [] { App().AboutPageBG = {}; return &AboutDialog(); }},
        {"Help", [] { return &HelpWIndow(); }},
        {"the editor", [] { return &PrefsWindow(); }},
        {"the keyboard", [] { return &KeyboardWindow(); }},
        {"the wizard", [] { return &WizardWindow(); }},
        {"the manager", [] { return &SettingsDeleteWindow(); }},
    };
    const QRect operators = testsupport::screenRect(OperatorsScreen);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        platform::Window* window = w.open();
        testsupport::runEventsFor(1);
        ASSERT_TRUE(window->Visible());
        const QRect place = window->frameGeometry();
        // The frame is tested, title bar and borders included, so a window that hangs over the
        // screen's edge fails too.
        EXPECT_TRUE(operators.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        // Closed before the next entry, since two of them open the About window and the second
        // must not meet the first still open.
        window->Close();
        testsupport::runEventsFor(1);
    }
}

// For each row, asker opens the window and ask presses the control that brings up the chooser.
TEST_F(WindowsOnThreeScreens, ChoosersOpenOverTheWindowThatAsksAndGiveItsKeysBack)
{
    const struct {
        const char* what;
        std::function<platform::Window*()> asker;
        std::function<void()> ask;
    } choosers[] = {
        {"the editor's background", [] { return &PrefsWindow(); }, [] { PrefsWindow().BGBtn_MouseUp(); }},
        {"the editor's holding picture", [] { return &PrefsWindow(); }, [] { PrefsWindow().HoldingImageBtn_MouseUp(); }},
        {"the wizard's background", [] { return &WizardWindow(); }, [] { WizardWindow().BGBtn_MouseUp(); }},
        {"the wizard's holding picture", [] { return &WizardWindow(); }, [] { WizardWindow().HoldingImageBtn_MouseUp(); }},
        {"the folder chooser of the operator window", [] { return CommandWindowIfOpen(); }, [] { platform::SelectFolder(); }},
    };
    const QRect operators = testsupport::screenRect(OperatorsScreen);
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.what);
        platform::Window* asker = c.asker();
        asker->BringToFront();
        // Checked beforehand, because the later check that the keys came back would prove little
        // if the window had not had them.
        ASSERT_TRUE(testsupport::hasKeyboard(asker));
        const std::optional<ChooserSeen> seen = cancelledChooser(c.ask);
        ASSERT_TRUE(seen) << "the chooser was shown";
        // Being the chooser's parent is what ties it to the asking window; overlapping it on
        // screen is checked apart.
        EXPECT_EQ(seen->over, asker);
        EXPECT_TRUE(operators.contains(seen->place)) << seen->place.x() << "," << seen->place.y();
        EXPECT_TRUE(asker->frameGeometry().intersects(seen->place)) << "over the window that asked";
        EXPECT_TRUE(testsupport::hasKeyboard(asker)) << "once cancelled";
        // The editor and the wizard are asked twice, so each is closed to start its second row
        // afresh; the operator window has to stay.
        if (asker != CommandWindowIfOpen()) asker->Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(WindowsOnThreeScreens, TheProgressWindowOfAFolderChoiceOpensOnTheOperatorsScreen)
{
    const QString photos = dir.filePath("photos");
    ASSERT_TRUE(QDir().mkpath(photos));
    // One picture gives the folder's first build something to do.
    ASSERT_TRUE(fixtures::writeFile(photos + "/a.jpg", fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
    ProgressWindowWatch progress;
    // Queued before the button is pressed, so that the answer is waiting when the folder is asked
    // for.
    platform::SelectFolderScript::queue(photos.toStdString());
    CommandWindowIfOpen()->PushButton1->Push();   // "Select...": the sheet
    ASSERT_NE(intake::SelectFolderWindowIfOpen(), nullptr);
    intake::SelectFolderWindowIfOpen()->NextBtn->Push();
    // A fatal check, since the next lines dereference the optional.
    ASSERT_TRUE(progress.shownAt) << "the first build showed its progress";
    EXPECT_TRUE(testsupport::screenRect(OperatorsScreen).contains(*progress.shownAt))
        << progress.shownAt->x() << "," << progress.shownAt->y();
}
