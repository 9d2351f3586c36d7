#include "intake/ConversionService.h"

#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/Resample.h"
#include "support/JpegFixtures.h"
#include "support/Wait.h"

#include <QTemporaryDir>

#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <malloc.h>
#include <sys/mman.h>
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

TEST(ConversionService, GivesTheMemoryBackOnlyOnceNoConversionHasRunForAWhile)
{
    // The passes of one dump follow each other within a second: a give-back between them would
    // only make the next pass map it all again.
    using Clock = std::chrono::steady_clock;
    ConversionService service;
    service.setThreads(2);
    std::mutex lock;
    std::vector<Clock::time_point> jobEnds, giveBacks;
    int running = 0;
    bool whileRunning = false;
    service.setGiveBack([&] {
        std::lock_guard l(lock);
        giveBacks.push_back(Clock::now());
        whileRunning = whileRunning || running > 0;
    });
    const auto job = [&](bool run) {
        if (!run) return;
        {
            std::lock_guard l(lock);
            ++running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard l(lock);
        --running;
        jobEnds.push_back(Clock::now());
    };
    const auto ended = [&](size_t jobs) {
        return testsupport::waitUntil([&] {
            std::lock_guard l(lock);
            return jobEnds.size() >= jobs;
        }, 20000);
    };
    // Three passes, each handed in as soon as the last has ended.
    for (size_t pass = 1; pass <= 3; ++pass) {
        const auto batch = service.newBatch();
        for (int i = 0; i < 3; ++i) batch->add(job);
        ASSERT_TRUE(ended(3 * pass));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] {
        std::lock_guard l(lock);
        return !giveBacks.empty() && giveBacks.back() > jobEnds.back();
    }, 30000)) << "the memory is given back after the last pass";
    std::lock_guard l(lock);
    EXPECT_FALSE(whileRunning);
    for (const Clock::time_point at : giveBacks) {
        Clock::time_point lastEnd {};
        for (const Clock::time_point end : jobEnds)
            if (end < at) lastEnd = std::max(lastEnd, end);
        EXPECT_GE(at - lastEnd, ConversionService::kGiveBackAfter) << "a give-back came sooner after a conversion";
    }
}

TEST(ConversionService, WhatTheJobsFreedGoesBackToTheSystemOnceNoneIsLeft)
{
    // A card dump's conversions take a photo's bytes, its pixels and libjpeg's coefficients (a
    // progressive photo's are as large as its pixels) many times over; kept between the passes of
    // a dump, they go back to the system once none has run for a while.
    const QByteArray jpeg = fixtures::makeJpeg(fixtures::grainy(3000, 2000, 7), fixtures::JpegKind::Progressive);
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    ASSERT_TRUE(fixtures::writeFile(photo, jpeg));
    constexpr qint64 kPixels = qint64(3000) * 2000 * 4;
    ConversionService service;
    service.setThreads(1);
    const long before = residentMb();
    std::atomic<bool> converted {false}, gaveBack {false};
    std::atomic<qint64> kept {0};
    std::atomic<long> residentBefore {0}, residentAfter {0};
    service.setGiveBack([&] {
        kept = service.keptBytes();
        residentBefore = residentMb();
        service.giveMemoryBack();
        residentAfter = residentMb();
        gaveBack = true;
    });
    const auto batch = service.newBatch();
    batch->add([&](bool run) {
        if (!run) return;
        const auto bytes = platform::readFileLarge(photo);
        platform::JpegDecoded decoded = platform::decodeJpeg(bytes->view());
        const QImage proxy = platform::resampled(decoded.picture.image(), QSize(1500, 1000));
        converted = !proxy.isNull();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return gaveBack.load(); }, 60000));
    ASSERT_TRUE(converted);
    EXPECT_GE(kept, jpeg.size() + kPixels + (8 << 20)) << "the bytes, the pixels and libjpeg's coefficients were kept";
    EXPECT_GT(residentBefore, before + (kPixels >> 20)) << "kept, they were resident";
    EXPECT_LE(residentAfter, residentBefore - (kPixels >> 20)) << "resident " << residentAfter << " MB against "
                                                                  << residentBefore << " MB before the give-back";
    EXPECT_EQ(service.keptBytes(), 0);
}

// The pages of [at, at + size) that are resident.
size_t residentPages(uintptr_t at, size_t size)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (at + page - 1) / page * page, end = (at + size) / page * page;
    std::vector<unsigned char> resident((end - first) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return 0;
    return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST(ConversionService, TheGiveBackLeavesWhatMallocKeepsForTheShowsThreadInPlace)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in a malloc of its own";
#endif
    // The show's thread lets its screens go between steps and takes them again at the next: were
    // the pages malloc keeps for it given back, each step would fault them all in again (on a
    // virtual machine, a fifth of a second for a 4K screen), and while malloc's arenas were
    // trimmed, its allocations would wait.
    constexpr size_t kScreen = size_t(8) << 20;
    // Blocks of a screen's size stay in malloc's arena, as the show's screens settle there once the
    // first ones have been freed, and malloc keeps them there.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    static void* volatile block;   // never optimised away
    block = std::malloc(kScreen);
    std::memset(block, 1, kScreen);
    const auto at = reinterpret_cast<uintptr_t>(block);
    std::free(block);
    const size_t residentBefore = residentPages(at, kScreen);
    ASSERT_GT(residentBefore, kScreen / size_t(::sysconf(_SC_PAGESIZE)) / 2);

    ConversionService service;
    service.setThreads(1);
    std::atomic<bool> gaveBack {false};
    service.setGiveBack([&] {
        service.giveMemoryBack();
        gaveBack = true;
    });
    const auto batch = service.newBatch();
    batch->add([](bool run) {
        if (!run) return;
        block = std::memset(std::malloc(kScreen), 1, kScreen);
        std::free(block);
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return gaveBack.load(); }, 60000));
    EXPECT_GE(residentPages(at, kScreen), residentBefore * 9 / 10);
}

}
