// Real message boxes on three screens: each opens over the window the program names as their owner,
// on its screen, never where the pointer happens to rest; once answered, the window that had the
// keys has them again.
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "platform/DialogOwner.h"
#include "platform/MessageBox.h"
#include "platform/Screens.h"
#include "platform/Window.h"
#include "support/Keyboard.h"
#include "support/OffscreenScreens.h"
#include "support/Wait.h"

using namespace platform;
using testsupport::screenRect;

namespace {

// A real box (not scripted), answered with Return as soon as it is up; where it was.
std::optional<QRect> answeredBox(BoxAnswer& answer)
{
    std::optional<QRect> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen = box->frameGeometry();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    MessageBoxScript::enable(false);
    answer = MessageBox("Save current settings before quit?", BoxButtons::YesNo, BoxIcon::Question);
    MessageBoxScript::enable(true);
    return seen;
}

class RealBoxes : public ::testing::Test {
protected:
    void TearDown() override
    {
        setDialogOwner(nullptr);
        for (Window* w : Window::OpenWindows()) w->Close();
        testsupport::runEventsFor(1);
    }

    // A window of 400 x 300 in the middle of a screen.
    static Window* windowOn(int screen, Window::Kind kind = Window::Kind::Document)
    {
        auto* w = new Window(kind);
        const QRect area = screenRect(screen);
        if (kind == Window::Kind::FullScreen) w->FullScreenOver(*Screen(screen));
        else w->setBounds(area.center().x() - 200, area.center().y() - 150, 400, 300);
        w->open();
        return w;
    }
};

}

TEST_F(RealBoxes, ABoxOpensOverItsOwnerOnTheOwnersScreenWhereverThePointerIs)
{
    ASSERT_EQ(ScreenCount(), 3);
    struct Case {
        const char* what;
        std::optional<int> owner;   // the owner's screen; none: no owner named
        bool ownerHidden;
        int pointer;                // the screen under the pointer
        int expected;               // the screen the box must lie on
    };
    const Case cases[] = {
        {"owner on the main screen, pointer on a projector", 0, false, 2, 0},
        {"owner on the second screen, pointer on the main one", 1, false, 0, 1},
        {"owner hidden: the screen it was last on", 1, true, 2, 1},
        {"no owner: the main screen", std::nullopt, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window* owner = c.owner ? windowOn(*c.owner) : nullptr;
        if (owner && c.ownerHidden) owner->Hide();
        setDialogOwner([owner] { return owner; });
        QCursor::setPos(screenRect(c.pointer).center());

        BoxAnswer answer = BoxAnswer::No;
        const std::optional<QRect> box = answeredBox(answer);
        ASSERT_TRUE(box) << "the box was shown";
        EXPECT_TRUE(screenRect(c.expected).contains(*box)) << box->x() << "," << box->y();
        if (owner) EXPECT_TRUE(owner->frameGeometry().contains(box->center())) << "over its owner";
        EXPECT_EQ(answer, BoxAnswer::Yes) << "Return answers it";
        if (owner) owner->Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(RealBoxes, OnceAnsweredTheWindowThatHadTheKeysHasThemAgain)
{
    Window* controls = windowOn(0);
    Window* show = windowOn(1, Window::Kind::FullScreen);
    setDialogOwner([controls] { return controls; });
    for (Window* withKeys : {show, controls}) {
        SCOPED_TRACE(withKeys == show ? "a show had the keys" : "the operator window had them");
        withKeys->BringToFront();
        ASSERT_TRUE(testsupport::hasKeyboard(withKeys));
        BoxAnswer answer = BoxAnswer::No;
        ASSERT_TRUE(answeredBox(answer));
        EXPECT_TRUE(testsupport::hasKeyboard(withKeys));
    }
}
