#include "intake/ConversionService.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace intake {

Q_DECLARE_LOGGING_CATEGORY(lcIntake)

namespace {

// On a worker other than the first: a thread's nice value is its own on Linux, and the thread that
// made it (the show's) keeps its.
void giveWayToTheShow()
{
    errno = 0;
    const int made = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    if (errno == 0) {
        const int niceness = std::min(made + ConversionService::kBelowTheShow, 19);
        if (::setpriority(PRIO_PROCESS, id_t(::gettid()), niceness) == 0) return;
    }
    const int why = errno;
    // The conversions run on at the show's priority; one line tells why the show may stutter.
    static std::atomic_flag told = ATOMIC_FLAG_INIT;
    if (!told.test_and_set())
        qCWarning(lcIntake, "The conversion workers run at the show's priority: lowering theirs failed: %s", std::strerror(why));
}

int cores() { return std::max(1, QThread::idealThreadCount()); }

void shutDownShared() { ConversionService::shared().shutDown(); }

}

ConversionService& ConversionService::shared()
{
    // Never destroyed: a show window that goes after the statics may still cancel its batch.
    static ConversionService* service = new ConversionService;
    return *service;
}

ConversionService::ConversionService()
    : budget_(std::make_shared<MemoryBudget>(kMemoryBudget)), giveBack_([this] { giveMemoryBack(); })
{
}

void ConversionService::limitMallocArenas()
{
    // Each thread that allocates may get a malloc arena of its own, which keeps what was freed in
    // it: long-lived workers converting photos of tens of megabytes held some 400 MB more through
    // a night of arrivals than with two arenas, where the next conversion finds what the last one
    // freed. Threads made before this call keep theirs, so it comes before any.
    mallopt(M_ARENA_MAX, 2);
}

void ConversionService::giveMemoryBack() { blocks_.giveBack(); }

qint64 ConversionService::keptBytes() const { return blocks_.keptBytes(); }

ConversionService::~ConversionService() { shutDown(); }

void ConversionService::setThreads(int threads)
{
    std::unique_lock lock(lock_);
    if (threads == threads_) return;
    threads_ = threads;
    stopWorkers(lock);
    if (!batches_.empty()) startWorkers();
}

int ConversionService::threads() const
{
    std::lock_guard lock(lock_);
    return threads_ > 0 ? std::min(threads_, cores()) : cores();
}

void ConversionService::setGiveBack(std::function<void()> giveBack)
{
    std::lock_guard lock(lock_);
    giveBack_ = std::move(giveBack);
}

void ConversionService::setMemoryBudget(qint64 bytes)
{
    std::lock_guard lock(lock_);
    budget_ = std::make_shared<MemoryBudget>(bytes);
}

std::shared_ptr<MemoryBudget> ConversionService::memoryBudget() const
{
    std::lock_guard lock(lock_);
    return budget_;
}

std::shared_ptr<ConversionService::Batch> ConversionService::newBatch(int mostAtOnce)
{
    return std::shared_ptr<Batch>(new Batch(*this, std::max(0, mostAtOnce)));
}

void ConversionService::Batch::add(Job job, QString key)
{
    {
        std::lock_guard lock(service_.lock_);
        if (!cancelled_) {
            queued_.push_back({std::move(job), std::move(key)});
            auto& batches = service_.batches_;
            if (std::find_if(batches.begin(), batches.end(), [this](const auto& b) { return b.get() == this; }) == batches.end())
                batches.push_back(shared_from_this());
            service_.startWorkers();
            service_.changed_.notify_all();
            return;
        }
    }
    job(false);
}

void ConversionService::Batch::cancel()
{
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(service_.lock_);
        cancelled_ = true;
        dropped.swap(queued_);
        if (running_ == 0) {
            std::erase_if(service_.batches_, [this](const auto& b) { return b.get() == this; });
            if (service_.batches_.empty()) service_.nothingLeft();
        }
    }
    {
        std::lock_guard lock(noticeLock_);
        receiver_ = nullptr;
        notice_ = nullptr;
    }
    for (Queued& queued : dropped) queued.job(false);
}

bool ConversionService::Batch::cancelled() const
{
    std::lock_guard lock(service_.lock_);
    return cancelled_;
}

void ConversionService::Batch::setNotice(QObject* receiver, std::function<void()> notice)
{
    std::lock_guard lock(noticeLock_);
    receiver_ = receiver;
    notice_ = std::move(notice);
}

void ConversionService::Batch::ran()
{
    std::lock_guard lock(noticeLock_);
    if (receiver_ && notice_) QMetaObject::invokeMethod(receiver_, notice_, Qt::QueuedConnection);
}

void ConversionService::startWorkers()
{
    if (this == &shared()) {
        // The workers end before what a conversion uses goes: with the application object, or
        // at exit when there is none.
        if (!postRoutineAdded_ && QCoreApplication::instance()) {
            qAddPostRoutine(shutDownShared);
            postRoutineAdded_ = true;
        }
        static const bool atExit = std::atexit(shutDownShared) == 0;
        (void)atExit;
    }
    const size_t wanted = size_t(threads_ > 0 ? std::min(threads_, cores()) : cores());
    while (workers_.size() < wanted) workers_.emplace_back([this, first = workers_.empty()] { work(first); });
    // Made by the thread that hands the work in, it keeps that thread's priority: what the
    // conversions let go is not left mapped behind them on a busy machine.
    if (!giver_.joinable()) giver_ = std::thread([this] { giveBack(); });
}

void ConversionService::stopWorkers(std::unique_lock<std::mutex>& lock)
{
    stopping_ = true;
    changed_.notify_all();
    std::vector<std::thread> ending;
    ending.swap(workers_);
    if (giver_.joinable()) ending.push_back(std::move(giver_));
    lock.unlock();
    for (std::thread& worker : ending) worker.join();
    lock.lock();
    stopping_ = false;
    firstWaits_ = true;
}

void ConversionService::shutDown()
{
    std::vector<std::shared_ptr<Batch>> batches;
    {
        std::lock_guard lock(lock_);
        postRoutineAdded_ = false;
        batches = batches_;
    }
    for (const auto& batch : batches) {
        std::deque<Batch::Queued> dropped;
        {
            std::lock_guard lock(lock_);
            dropped.swap(batch->queued_);
        }
        for (Batch::Queued& queued : dropped) queued.job(false);
    }
    std::unique_lock lock(lock_);
    stopWorkers(lock);
    batches_.clear();
}

std::optional<ConversionService::Next> ConversionService::takeNext()
{
    for (size_t i = 0; i < batches_.size(); ++i) {
        const size_t at = (turn_ + i) % batches_.size();
        Batch& batch = *batches_[at];
        if (batch.mostAtOnce_ > 0 && batch.running_ >= batch.mostAtOnce_) continue;
        const auto free = std::find_if(batch.queued_.begin(), batch.queued_.end(), [&](const Batch::Queued& q) {
            return q.key.isEmpty() || !runningKeys_.contains(q.key);
        });
        if (free == batch.queued_.end()) continue;
        turn_ = at + 1;
        Next next {batches_[at], std::move(*free)};
        batch.queued_.erase(free);
        return next;
    }
    return std::nullopt;
}

void ConversionService::work(bool first)
{
    if (!first) giveWayToTheShow();
    const platform::LargeBlocks::Use use(blocks_);
    std::unique_lock lock(lock_);
    for (;;) {
        std::optional<Next> next;
        if (first) firstWaits_ = true;
        // The others leave a job to the first worker while it waits for one.
        changed_.wait(lock, [&] { return stopping_ || ((first || !firstWaits_) && (next = takeNext()).has_value()); });
        if (stopping_) return;   // nothing was taken: the predicate stops at stopping_
        if (first) {
            firstWaits_ = false;
            changed_.notify_all();
        }
        const std::shared_ptr<Batch> batch = std::move(next->batch);
        Batch::Job job = std::move(next->queued.job);
        const QString key = std::move(next->queued.key);
        if (!key.isEmpty()) runningKeys_.insert(key);
        ++batch->running_;
        lock.unlock();
        try {
            job(true);
        } catch (...) {   // a job reports its own failures; this one must not end the worker
        }
        job = nullptr;
        batch->ran();
        lock.lock();
        if (!key.isEmpty()) runningKeys_.remove(key);
        --batch->running_;
        if (batch->queued_.empty() && batch->running_ == 0) {
            std::erase_if(batches_, [&](const auto& b) { return b == batch; });
            if (batches_.empty()) nothingLeft();
        }
        changed_.notify_all();
    }
}

void ConversionService::nothingLeft()
{
    idleSince_ = std::chrono::steady_clock::now();
    giveBackDue_ = true;
    changed_.notify_all();
}

void ConversionService::giveBack()
{
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (giveBackDue_ && batches_.empty()); });
        if (stopping_) return;
        const auto at = idleSince_ + kGiveBackAfter;
        if (std::chrono::steady_clock::now() < at) {
            changed_.wait_until(lock, at);
            continue;
        }
        giveBackDue_ = false;
        const std::function<void()> giveBack = giveBack_;
        lock.unlock();
        if (giveBack) giveBack();
        lock.lock();
    }
}

}
