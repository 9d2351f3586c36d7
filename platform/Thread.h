#pragma once
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace platform {

// The framework's thread. Event_Run (or the Body given) runs on a thread of its own under the
// exception barrier: an exception escaping it reaches the unhandled-exception handler on the main
// thread. Work for the interface is passed to the main thread with postToMainThread
// (platform/Application.h).
//
// Make threads with std::make_shared: a running thread keeps itself alive, so its starter need
// not keep a reference.
class Thread : public std::enable_shared_from_this<Thread> {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // 1 is low, 5 normal, 10 high.
    int Priority = 5;
    // Used when Event_Run is not overridden.
    std::function<void()> Body;

    // Starts the thread and returns at once. A thread runs at most once.
    void Run();
    bool isRunning() const { return running_; }
    bool hasRun() const { return finished_; }
    // Waits up to ms milliseconds for the thread to end (tests); true when it has ended.
    bool Wait(int ms);

    // Gives other threads a turn.
    static void Yield();

protected:
    virtual void Event_Run();

private:
    std::atomic<bool> started_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> finished_{false};
};

}
