/*
 * Runs a body of work once on a fresh QThread, while atomic flags tell other threads how far it
 * has come.
 */
#include "platform/Thread.h"

#include <QThread>
#include <chrono>
#include <thread>

#include "platform/Exceptions.h"

namespace platform {

namespace {

QThread::Priority qtPriority(int priority)
{
    // For example, 3 gives low and 7 gives high.
    if (priority <= 1) return QThread::LowestPriority;
    if (priority < 5) return QThread::LowPriority;
    if (priority == 5) return QThread::NormalPriority;
    if (priority < 10) return QThread::HighPriority;
    return QThread::HighestPriority;
}

}

Thread::Thread() = default;
Thread::~Thread() = default;

void Thread::Event_Run()
{
    if (Body) Body();
}

void Thread::Run()
{
    // The exchange lets just one of several simultaneous callers through.
    if (started_.exchange(true)) return;
    running_ = true;
    // Throws unless a shared_ptr already owns this object. The worker's copy keeps it alive while
    // the body runs.
    std::shared_ptr<Thread> self = shared_from_this();
    QThread* worker = QThread::create([self] {
        guarded([&] { self->Event_Run(); });
        self->running_ = false;
        self->finished_ = true;
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(qtPriority(Priority));
}

bool Thread::Wait(int ms)
{
    // Polls about every millisecond; with 0 it just reports the present state.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!finished_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return finished_;
}

void Thread::Yield() { QThread::yieldCurrentThread(); }

}
