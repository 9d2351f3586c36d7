#pragma once
#include <future>
#include <string>
#include <thread>

namespace testsupport {

// Another program's connection (a backup, a database browser) holding a lock on a database file,
// on a thread of its own. The constructor returns once the lock is held.
class ForeignLock {
public:
    enum class Kind {
        Write,   // an exclusive lock: nobody else reads or writes
        Read,    // an open read: others may write, but nobody commits until it ends
    };

    // holdMs >= 0: the lock goes by itself after that many milliseconds; otherwise at release().
    ForeignLock(const std::string& file, Kind kind, int holdMs = -1);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool held() const { return held_; }
    void release();

private:
    std::promise<void> release_;
    bool released_ = false;
    bool held_ = false;
    std::thread thread_;
};

// Connections opened while it lives wait only this long for a lock, so that a lock held "too
// long" need not be held for the program's seconds.
class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(int milliseconds);
    ~ShortBusyTimeout();
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;

private:
    int previous_;
};

}
