#include "intake/ConversionService.h"

#include "support/Wait.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// Jobs that write their names in the order they run ('-' for one dropped); a job may first wait
// at the hold.
struct RunOrder {
    std::mutex lock;
    std::string order;
    Hold hold;
    ConversionService::Batch::Job job(char name, bool wait)
    {
        return [this, name, wait](bool run) {
            if (wait) hold.pass();
            std::lock_guard l(lock);
            order += run ? name : '-';
        };
    }
    bool waitUntil(const std::function<bool(const std::string&)>& done)
    {
        return testsupport::waitUntil([&] {
            std::lock_guard l(lock);
            return done(order);
        }, 20000);
    }
};

TEST(ConversionService, BatchesTakeTurnsOnTheWorkers)
{
    ConversionService service;
    service.setThreads(1);
    RunOrder run;
    const auto first = service.newBatch(), second = service.newBatch();
    // The first batch's first job holds the one worker while both batches queue up.
    first->add(run.job('a', true));
    ASSERT_TRUE(run.hold.waitFor(1));
    for (int i = 0; i < 2; ++i) {
        first->add(run.job('a', false));
        second->add(run.job('b', false));
    }
    run.hold.release();
    ASSERT_TRUE(run.waitUntil([](const std::string& order) { return order.size() == 5; }));
    EXPECT_EQ(run.order, "ababa") << "a pass that came second is not kept waiting behind the first";
}

TEST(ConversionService, JobsOfOneKeyNeverRunAtOnceAndWaitingForOneHoldsBackNoOther)
{
    // Two shows on one folder queue the same proxies: each is converted once, not twice at once.
    ConversionService service;
    service.setThreads(2);
    RunOrder run;
    const auto first = service.newBatch(), second = service.newBatch();
    first->add(run.job('a', true), "a.jpg");
    ASSERT_TRUE(run.hold.waitFor(1));
    second->add(run.job('A', false), "a.jpg");
    second->add(run.job('b', false), "b.jpg");
    EXPECT_TRUE(run.waitUntil([](const std::string& order) { return order == "b"; }))
        << "the free worker passes over the running key to the next job";
    run.hold.release();
    ASSERT_TRUE(run.waitUntil([](const std::string& order) { return order.size() == 3; }));
    EXPECT_EQ(run.order, "baA") << "the second job of a key starts once the first has ended";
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

TEST(ConversionService, OneWorkerRunsAtTheMainThreadsPriorityAndTakesASingleJobTheOthersRunBelow)
{
    // The audience screen is drawn on the main thread: a card dump must not take its CPU. A single
    // arrival runs at the show's priority, so that it keeps its pace beside other busy programs.
    const auto niceness = [] { return ::getpriority(PRIO_PROCESS, id_t(::gettid())); };
    const int main = niceness();
    // Four nice steps: far enough below for the show to win the CPU, near enough for a dump to
    // keep a fair share beside other busy programs.
    const int below = std::min(main + 4, 19);
    const struct {
        const char* what;
        int atOnce;
        std::multiset<int> seen;
    } cases[] = {
        {"a single arrival", 1, {main}},
        {"the next single arrival", 1, {main}},
        {"a dump on every worker", 3, {main, below, below}},
        {"a single arrival after it", 1, {main}},
    };
    // Which worker wakes first to a job is up to the scheduler: many rounds, each on workers
    // started afresh, so that a job taken by a worker below the show is seen every time.
    for (int round = 0; round < 25; ++round) {
        ConversionService service;
        service.setThreads(3);
        for (const auto& c : cases) {
            auto batch = service.newBatch();
            Hold hold;
            std::mutex lock;
            std::multiset<int> seen;
            // All at once, so that each job reports its own worker's thread.
            for (int i = 0; i < c.atOnce; ++i)
                batch->add([&](bool run) {
                    if (!run) return;
                    {
                        std::lock_guard l(lock);
                        seen.insert(niceness());
                    }
                    hold.pass();
                });
            ASSERT_TRUE(hold.waitFor(c.atOnce)) << c.what << ", round " << round;
            hold.release();
            // Until the workers have let go of the batch: they are waiting for work again.
            const std::weak_ptr<ConversionService::Batch> done = batch;
            batch.reset();
            ASSERT_TRUE(testsupport::waitUntil([&] { return done.expired(); }, 20000)) << c.what << ", round " << round;
            ASSERT_EQ(seen, c.seen) << c.what << ", round " << round;
        }
    }
    EXPECT_EQ(niceness(), main) << "the main thread keeps its priority";
}

// What the process holds in memory now.
long residentMb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * ::sysconf(_SC_PAGESIZE) / (1 << 20) : 0;
}

TEST(ConversionService, WhatTheJobsFreedGoesBackToTheSystemOnceNoneIsLeft)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in a malloc of its own";
#endif
    // A card dump's conversions free their pictures into malloc's arenas, where they stay resident:
    // blocks below malloc's mmap threshold, and one taken after them and kept, so that the top of
    // the arena cannot shrink by itself.
    constexpr size_t kBlock = 100 * 1024, kBlocks = 2000;
    constexpr long kUsedMb = long(kBlock * kBlocks) >> 20;
    ConversionService service;
    service.setThreads(1);
    const long before = residentMb();
    void* kept = nullptr;
    std::atomic<long> afterFree {0};
    const auto batch = service.newBatch();
    batch->add([&](bool run) {
        if (!run) return;
        std::vector<void*> blocks;
        for (size_t i = 0; i < kBlocks; ++i) blocks.push_back(std::memset(std::malloc(kBlock), 1, kBlock));
        kept = std::memset(std::malloc(kBlock), 1, kBlock);
        for (void* block : blocks) std::free(block);
        afterFree = residentMb();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return afterFree != 0; }, 60000));
    ASSERT_GT(afterFree, before + kUsedMb * 3 / 4) << "freed, the blocks were still resident";
    EXPECT_TRUE(testsupport::waitUntil([&] { return residentMb() < before + kUsedMb / 4; }, 30000))
        << "resident " << residentMb() << " MB against " << before << " MB before the job";
    std::free(kept);
}

}
