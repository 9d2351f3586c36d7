#include <QEvent>
#include <QWindow>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Label.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"

namespace {

// Counts the paints of a label.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}

// A long job on the main thread lets its window repaint, and nothing else run.
TEST(WindowSystem, CatchingUpPaintsButRunsNoTimer)
{
    auto* window = new platform::Window(platform::Window::Kind::MovableModal);
    auto* label = new platform::Label(window->content(), "Progress", 10, 10, 100, 20, "0");
    platform::ShowAndWaitExposed(*window, 30000);
    ASSERT_TRUE(window->windowHandle()->isExposed());

    PaintCounter counter;
    label->installEventFilter(&counter);
    int fired = 0;
    platform::Timer timer(nullptr, 1, 1);
    timer.Action = [&] { ++fired; };
    QTimer plain;
    plain.setSingleShot(true);
    QObject::connect(&plain, &QTimer::timeout, [&] { ++fired; });
    plain.start(0);
    QThread::msleep(5);

    label->setText("1");   // schedules a paint, as a changed control does
    platform::CatchUpWithWindowSystem();
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(fired, 0);

    window->Close();
}
