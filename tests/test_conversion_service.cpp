#include "intake/ConversionService.h"

#include "support/Wait.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>

using intake::ConversionService;

namespace {

// Jobs that wait here until the test lets them go.
struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
    void pass()
    {
        std::unique_lock l(lock);
        ++waiting;
        changed.notify_all();
        changed.wait(l, [&] { return open; });
    }
    bool waitFor(int count)
    {
        return testsupport::waitUntil([&] {
            std::lock_guard l(lock);
            return waiting >= count;
        }, 20000);
    }
    void release()
    {
        std::lock_guard l(lock);
        open = true;
        changed.notify_all();
    }
};

TEST(ConversionService, ACancelledBatchDropsWhatHasNotStartedAndLetsTheRunningFinish)
{
    ConversionService service;
    service.setThreads(2);
    const auto batch = service.newBatch();
    Hold hold;
    std::atomic<int> finished {0};
    int dropped = 0;
    for (int i = 0; i < 6; ++i)
        batch->add([&](bool run) {
            if (!run) return void(++dropped);
            hold.pass();
            ++finished;
        });
    ASSERT_TRUE(hold.waitFor(2));
    batch->cancel();
    EXPECT_EQ(dropped, 4) << "the queued ones are dropped at once";
    EXPECT_TRUE(batch->cancelled());
    batch->add([&](bool run) { dropped += run ? 100 : 1; });
    EXPECT_EQ(dropped, 5) << "nothing runs for a cancelled batch";
    hold.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished == 2; }, 20000)) << "the two under way finish";
}

TEST(ConversionService, BatchesTakeTurnsOnTheWorkers)
{
    ConversionService service;
    service.setThreads(1);
    std::mutex lock;
    std::string order;
    Hold hold;
    const auto first = service.newBatch(), second = service.newBatch();
    const auto job = [&](char name, bool wait) {
        return [&, name, wait](bool run) {
            if (wait) hold.pass();
            std::lock_guard l(lock);
            order += run ? name : '-';
        };
    };
    // The first batch's first job holds the one worker while both batches queue up.
    first->add(job('a', true));
    ASSERT_TRUE(hold.waitFor(1));
    for (int i = 0; i < 2; ++i) {
        first->add(job('a', false));
        second->add(job('b', false));
    }
    hold.release();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        std::lock_guard l(lock);
        return order.size() == 5;
    }, 20000));
    EXPECT_EQ(order, "ababa") << "a pass that came second is not kept waiting behind the first";
}

TEST(ConversionService, JobsOfOneKeyNeverRunAtOnceAndWaitingForOneHoldsBackNoOther)
{
    // Two shows on one folder queue the same proxies: each is converted once, not twice at once.
    ConversionService service;
    service.setThreads(2);
    std::mutex lock;
    std::string order;
    Hold hold;
    const auto first = service.newBatch(), second = service.newBatch();
    const auto job = [&](char name, bool wait) {
        return [&, name, wait](bool run) {
            if (wait) hold.pass();
            std::lock_guard l(lock);
            order += run ? name : '-';
        };
    };
    first->add(job('a', true), "a.jpg");
    ASSERT_TRUE(hold.waitFor(1));
    second->add(job('A', false), "a.jpg");
    second->add(job('b', false), "b.jpg");
    EXPECT_TRUE(testsupport::waitUntil([&] {
        std::lock_guard l(lock);
        return order == "b";
    }, 20000)) << "the free worker passes over the running key to the next job";
    hold.release();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        std::lock_guard l(lock);
        return order.size() == 3;
    }, 20000));
    EXPECT_EQ(order, "baA") << "the second job of a key starts once the first has ended";
}

TEST(ConversionService, NeverMoreWorkersThanCores)
{
    ConversionService service;
    const int cores = std::max(1, QThread::idealThreadCount());
    const struct {
        int asked, got;
    } cases[] = {{0, cores}, {1, 1}, {cores + 5, cores}};
    for (const auto& c : cases) {
        service.setThreads(c.asked);
        EXPECT_EQ(service.threads(), c.got) << c.asked;
    }
}

}
