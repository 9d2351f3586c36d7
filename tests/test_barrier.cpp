/*
 * Checks that an exception leaving a timer action, an event handler or a thread body ends up in
 * one handler, with its class name, message and stack, while the event loop keeps running. The
 * fixture installs a handler that copies what it is given into a list. The tests throw, run the
 * event loop until a report has come or the time is up, and then read the list. Exceptions from a
 * worker have to cross to the main thread first, so the tests wait for the thread and then for the
 * report.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "support/Wait.h"

using namespace platform;

namespace {

// Holds copies, because the exception itself need not outlive the call of the handler.
struct Reported {
    std::string className;
    std::string message;
    std::vector<std::string> stack;
    bool onMain;
};

class Barrier : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::setUnhandledExceptionHandler([this](const RuntimeException& e) {
            reports.push_back({e.ClassName(), e.Message(), e.Stack(), onMainThread()});
            return false;
        });
    }
    // The handler points into this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { Application::setUnhandledExceptionHandler(nullptr); }
    std::vector<Reported> reports;
};

}

// Not static: only exported functions have names in the stack.
[[gnu::noinline]] void failDeepInside() { throw NilObjectException("no picture"); }

TEST_F(Barrier, ExceptionsKeepTheirClassNameAndStack)
{
    try {
        failDeepInside();
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.ClassName(), "NilObjectException");
        EXPECT_EQ(e.Message(), "no picture");
        ASSERT_FALSE(e.Stack().empty());
        bool named = false;
        // Searched as a part of the frame's text: a mangled name such as _Z14failDeepInsidev still
        // contains the plain one.
        for (const std::string& frame : e.Stack()) named |= frame.find("failDeepInside") != std::string::npos;
        EXPECT_TRUE(named) << "the throwing function is not on the stack: " << e.Stack().front();
    }
    EXPECT_EQ(OutOfBoundsException().ClassName(), "OutOfBoundsException");
    // A standard exception is reported under its bare class name, without the std prefix.
    EXPECT_EQ(RuntimeException::wrapping(std::make_exception_ptr(std::out_of_range("x"))).ClassName(), "out_of_range");
}

TEST_F(Barrier, ExceptionInATimerActionReachesTheHandlerAndTheLoopGoesOn)
{
    Timer failing(nullptr, 2, 10);
    int attempts = 0;
    failing.Action = [&] {
        ++attempts;
        throw OutOfBoundsException("index 7");
    };
    Timer healthy(nullptr, 2, 10);
    int healthyTicks = 0;
    healthy.Action = [&] { ++healthyTicks; };

    // Three attempts prove that the failing timer fires again after a throw, and three healthy
    // ticks that the other timer is not held up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return attempts >= 3 && healthyTicks >= 3; }, 30000));
    failing.setMode(0);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[0].className, "OutOfBoundsException");
    EXPECT_EQ(reports[0].message, "index 7");
    EXPECT_TRUE(reports[0].onMain);
    // Neither the throws nor the change of mode may alter the period given at construction.
    EXPECT_EQ(failing.Period(), 10);
}

TEST_F(Barrier, ForeignExceptionsAreReportedUnderTheirOwnName)
{
    Timer once(nullptr, 1, 5);
    once.Action = [] { throw std::runtime_error("disk full"); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reports.empty(); }, 30000));
    EXPECT_EQ(reports[0].className, "runtime_error");
    EXPECT_EQ(reports[0].message, "disk full");
}

TEST_F(Barrier, ExceptionEscapingAnEventHandlerLeavesTheLoopRunning)
{
    // notify() is the last line for handlers not guarded where they are called.
    class Thrower : public QObject {
    public:
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User) throw NilObjectException("event handler");
            return QObject::event(e);
        }
    } thrower;
    // Posted rather than sent, so the event loop delivers it and the exception leaves through
    // notify() instead of through this test's own call. Qt takes ownership of the event.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    int ticks = 0;
    Timer after(nullptr, 2, 5);
    after.Action = [&] { ++ticks; };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reports.empty() && ticks >= 2; }, 30000));
    EXPECT_EQ(reports[0].message, "event handler");
}

TEST_F(Barrier, ExceptionInAThreadBodyReachesTheHandlerOnTheMainThread)
{
    auto worker = std::make_shared<Thread>();
    worker->Priority = 1;
    worker->Body = [] { throw NilObjectException("from the worker"); };
    worker->Run();
    ASSERT_TRUE(worker->Wait(30000));
    // Waiting for the thread is not enough: its report reaches the main thread through the event
    // loop, which has to run first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reports.empty(); }, 30000));
    EXPECT_EQ(reports[0].className, "NilObjectException");
    EXPECT_EQ(reports[0].message, "from the worker");
    EXPECT_TRUE(reports[0].onMain);
}

// An exception of our own carries the stack where it was made; any other exception gets the
// stack at the barrier, which must be the failing thread's, not the main thread's that logs it.
TEST_F(Barrier, AForeignExceptionFromAThreadCarriesTheThreadsStack)
{
    auto worker = std::make_shared<Thread>();
    worker->Body = [] { throw std::length_error("from the worker"); };
    worker->Run();
    ASSERT_TRUE(worker->Wait(30000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reports.empty(); }, 30000));
    EXPECT_EQ(reports[0].className, "length_error");
    EXPECT_EQ(reports[0].message, "from the worker");
    EXPECT_TRUE(reports[0].onMain);
    // This test waits on the main thread, running its event loop: none of that is the thread's.
    ASSERT_FALSE(reports[0].stack.empty());
    // TestBody and processEvents are frames of the waiting main thread; finding either would mean
    // that the stack was taken there.
    for (const std::string& frame : reports[0].stack) {
        EXPECT_EQ(frame.find("TestBody"), std::string::npos) << frame;
        EXPECT_EQ(frame.find("processEvents"), std::string::npos) << frame;
    }
}

TEST_F(Barrier, ThreadPostsWorkToTheMainThreadAndNeedsNoKeeper)
{
    bool ranOnMain = false;
    bool workerWasOther = false;
    {
        auto worker = std::make_shared<Thread>();
        worker->Body = [&] {
            workerWasOther = !onMainThread();
            // Both flags are captured by reference, so the test must not return before the posted
            // work has run. The other flag is set before the post, so it is valid once ranOnMain
            // is seen.
            postToMainThread([&] { ranOnMain = onMainThread(); });
        };
        // The only outside pointer goes at the end of this block, so the running thread has to
        // keep itself alive until its body is done.
        worker->Run();
    }   // the starter lets go at once
    ASSERT_TRUE(testsupport::waitUntil([&] { return ranOnMain; }, 30000));
    EXPECT_TRUE(workerWasOther);
    EXPECT_TRUE(reports.empty());
}
