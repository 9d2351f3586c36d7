/*
 * Exercises platform::Timer in real time with events being handled: mode 0 is off, 1 fires once
 * and 2 repeats. waitUntil() waits, up to a generous limit, for firings that must come, and
 * runEventsFor() lets a fixed time pass, mostly to show that no further firing comes. The firings
 * are counted by the timer's Action.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "platform/Timer.h"
#include "support/Wait.h"

using platform::Timer;
using testsupport::runEventsFor;
using testsupport::waitUntil;

namespace {

struct CountingTimer {
    Timer timer;
    int fired = 0;
    // The timer is already armed when Action is set, but it fires only while events are handled,
    // so no firing is missed. Action keeps this, so a CountingTimer must stay where it was made.
    CountingTimer(int mode, int period) : timer(nullptr, mode, period) { timer.Action = [this] { ++fired; }; }
};

}

TEST(Timer, ModeOneFiresOnceAndThenReadsOff)
{
    CountingTimer t(1, 20);
    ASSERT_TRUE(waitUntil([&] { return t.fired > 0; }, 30000));
    runEventsFor(120);
    EXPECT_EQ(t.fired, 1);
    EXPECT_EQ(t.timer.Mode(), 0);
}

TEST(Timer, ModeTwoRepeatsUntilModeZero)
{
    CountingTimer t(2, 15);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= 3; }, 30000));
    EXPECT_EQ(t.timer.Mode(), 2);
    t.timer.setMode(0);
    const int atStop = t.fired;
    runEventsFor(100);
    EXPECT_EQ(t.fired, atStop);
}

TEST(Timer, ModeZeroNeverFires)
{
    CountingTimer t(0, 10);
    runEventsFor(80);
    EXPECT_EQ(t.fired, 0);
    EXPECT_FALSE(t.timer.isRunning());
}

TEST(Timer, ShorterPeriodOnARunningTimerKeepsItRunningWithTheNewPeriod)
{
    CountingTimer t(2, 60000);
    runEventsFor(30);
    // Changed while the 60000 ms count is under way. If the old count went on, the 30000 ms wait
    // below would run out first.
    t.timer.setPeriod(20);
    EXPECT_TRUE(t.timer.isRunning());
    EXPECT_EQ(t.timer.Mode(), 2);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= 2; }, 30000)) << "the new period was not applied";
}

TEST(Timer, LongerPeriodOnARunningTimerDelaysTheNextFiring)
{
    CountingTimer t(2, 20);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= 1; }, 30000));
    t.timer.setPeriod(60000);
    const int before = t.fired;
    runEventsFor(150);
    EXPECT_EQ(t.fired, before);
    EXPECT_TRUE(t.timer.isRunning());
}

TEST(Timer, PeriodChangeOnAStoppedTimerDoesNotStartIt)
{
    CountingTimer t(0, 1000);
    t.timer.setPeriod(10);
    runEventsFor(80);
    EXPECT_EQ(t.fired, 0);
}

TEST(Timer, ModeTwoAfterModeZeroStartsAgain)
{
    CountingTimer t(2, 15);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= 1; }, 30000));
    t.timer.setMode(0);
    runEventsFor(50);
    const int paused = t.fired;
    t.timer.setMode(2);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= paused + 2; }, 30000));
}

TEST(Timer, ModeTwoAgainOnARepeatingTimerKeepsItsCount)
{
    // Setting the mode it already has, far more often than the period, must not postpone the next
    // firing for ever.
    CountingTimer t(2, 40);
    QElapsedTimer clock;
    clock.start();
    // Sets the mode about every 5 ms against a period of 40; the clock ends the loop after 20
    // seconds if too few firings come.
    while (t.fired < 2 && clock.elapsed() < 20000) {
        t.timer.setMode(2);
        runEventsFor(5);
    }
    EXPECT_GE(t.fired, 2);
}

TEST(Timer, SingleShotCanBeArmedAgainFromItsOwnAction)
{
    Timer timer(nullptr, 1, 10);
    int fired = 0;
    timer.Action = [&] {
        // Firings 1 and 2 arm the timer again and the third does not, so the count ends at 3.
        if (++fired < 3) timer.setMode(1);
    };
    ASSERT_TRUE(waitUntil([&] { return fired == 3; }, 30000));
    runEventsFor(60);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, DisabledTimerDoesNotFireAndStartsAgainWhenEnabled)
{
    CountingTimer t(2, 10);
    t.timer.setEnabled(false);
    runEventsFor(80);
    EXPECT_EQ(t.fired, 0);
    t.timer.setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return t.fired >= 1; }, 30000));
}

TEST(Timer, ModeOneArmedWhileRunningRestartsTheCount)
{
    CountingTimer t(1, 200);
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = -1;
    t.timer.Action = [&] {
        ++t.fired;
        firedAt = clock.elapsed();
    };
    // No event is handled meanwhile, so the first count cannot end before the re-arm, however
    // slowly the machine goes.
    QThread::msleep(150);
    // Read before the re-arm, so the measured span is never shorter than the real one. A count
    // that had not restarted would end about 50 ms from here, far below 195.
    const qint64 armedAt = clock.elapsed();
    t.timer.setMode(1);    // re-armed: counts 200 ms from now
    ASSERT_TRUE(waitUntil([&] { return t.fired == 1; }, 30000));
    EXPECT_GE(firedAt - armedAt, 195) << "fired " << firedAt << " ms after the first arming";
    runEventsFor(60);
    EXPECT_EQ(t.fired, 1);
}
