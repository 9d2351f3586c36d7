#pragma once
#include "intake/MemoryBudget.h"
#include "platform/LargeBlocks.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QObject;

namespace intake {

// The one set of worker threads and the one memory budget of every proxy conversion in the
// process: both shows' folder reports and the first build at folder choice. Passes hand their
// conversions in as batches; the workers take from the batches in turn, so that no pass starves
// another, and every conversion leases its pixels from the same budget. The first worker runs at
// the priority of the thread that handed the work in (the show's) and takes any job while it is
// free, so that a single arrival converts at the show's pace beside other busy programs; the others
// run a few steps below, so that the show's thread wins the CPU whenever it wants it while a dump
// still gets a fair share of a busy machine. The workers take their pictures and file reads from
// large blocks of the service's own, never from the arenas the show's thread allocates in; once no
// conversion has run for a while, those blocks go back to the system.
class ConversionService {
public:
    // What all conversions running at once may hold (the full-size proxies of a card dump too).
    static constexpr qint64 kMemoryBudget = qint64(768) << 20;
    // How long the service is without a conversion before it gives their memory back: the passes
    // of one dump follow each other closer than that, and would only map it all again.
    static constexpr std::chrono::milliseconds kGiveBackAfter {1000};
    // How many nice steps the workers after the first run below the show's thread. At the lowest
    // priority (19) a dump beside eight busy programs got 1.5 % of each core it shared with one;
    // four steps below, it gets about 30 %, while the show's thread still gets 70 % of a core it
    // shares with a worker.
    static constexpr int kBelowTheShow = 4;

    static ConversionService& shared();
    // At most two malloc arenas for the whole process: first thing in main(), before any thread.
    static void limitMallocArenas();

    ConversionService();
    ~ConversionService();
    ConversionService(const ConversionService&) = delete;
    ConversionService& operator=(const ConversionService&) = delete;

    // Worker threads: 0 is one per core; never more than the cores. Waits for the conversions
    // under way when the number changes.
    void setThreads(int threads);
    int threads() const;
    // What is done once no conversion has run for kGiveBackAfter, on a thread of the service's
    // own: giveMemoryBack() unless replaced.
    void setGiveBack(std::function<void()> giveBack);
    // Unmaps the large blocks the conversions let go.
    void giveMemoryBack();
    // What the conversions let go and the service still keeps.
    qint64 keptBytes() const;
    // A new budget for the conversions started from now on.
    void setMemoryBudget(qint64 bytes);
    std::shared_ptr<MemoryBudget> memoryBudget() const;

    // The conversions of one pass. A job is called once: with true on a worker thread, or with
    // false on the cancelling thread when it was dropped before it started.
    class Batch : public std::enable_shared_from_this<Batch> {
    public:
        using Job = std::function<void(bool run)>;
        // Queues a job behind the batch's others. Jobs of one key (a proxy's path) never run at
        // the same time: two shows on one folder would convert each photo twice. A worker passes
        // over a job whose key is running and takes the batch's next one.
        void add(Job job, QString key = {});
        // Drops the jobs not started yet and stops the notices; the running ones finish.
        void cancel();
        bool cancelled() const;
        // After each job that ran, `notice` is called on the receiver's thread through its event
        // queue, until the batch is cancelled. Set before the first job is added.
        void setNotice(QObject* receiver, std::function<void()> notice);

    private:
        friend class ConversionService;
        Batch(ConversionService& service, int mostAtOnce) : service_(service), mostAtOnce_(mostAtOnce) {}
        void ran();
        ConversionService& service_;
        const int mostAtOnce_;
        struct Queued {
            Job job;
            QString key;
        };
        // Guarded by the service's lock.
        std::deque<Queued> queued_;
        int running_ = 0;
        bool cancelled_ = false;
        // Guarded by noticeLock_: a worker never posts to a receiver that is being torn down.
        std::mutex noticeLock_;
        QObject* receiver_ = nullptr;
        std::function<void()> notice_;
    };

    // A batch whose jobs run at most `mostAtOnce` at a time (0: as many as there are workers).
    std::shared_ptr<Batch> newBatch(int mostAtOnce = 0);

    // Drops every queued job and waits for the running ones; the workers end. Work handed in
    // later starts them again. Called for the shared service when the application object goes
    // and at exit, so that no worker outlives what it uses.
    void shutDown();

private:
    void startWorkers();
    void stopWorkers(std::unique_lock<std::mutex>& lock);
    // The first worker keeps its maker's priority; the others lower theirs.
    void work(bool first);
    // Called with the lock held when the last queued or running job is gone.
    void nothingLeft();
    // The thread that gives back what the conversions freed, once the service has been without
    // them for kGiveBackAfter.
    void giveBack();
    // The next job a worker may start, in turn between the batches; none when every queued job
    // waits for its key.
    struct Next {
        std::shared_ptr<Batch> batch;
        Batch::Queued queued;
    };
    std::optional<Next> takeNext();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
    std::thread giver_;
    std::chrono::steady_clock::time_point idleSince_;
    bool giveBackDue_ = false;
    bool firstWaits_ = true;   // the first worker waits for a job
    std::vector<std::shared_ptr<Batch>> batches_;   // those with queued or running jobs
    QSet<QString> runningKeys_;
    size_t turn_ = 0;
    int threads_ = 0;
    bool stopping_ = false;
    bool postRoutineAdded_ = false;
    std::shared_ptr<MemoryBudget> budget_;
    std::function<void()> giveBack_;   // guarded by lock_
    platform::LargeBlocks blocks_;
};

}
