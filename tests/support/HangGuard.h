#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Keeps a test that regresses into reading a named pipe from hanging for ever. Once the generous
// wait has passed without finish(), it marks itself fired and keeps opening the pipes for writing
// and closing them again, which gives a reader blocked on one an end of file. Not a measure of
// speed: a passing test never comes near the wait.
class PipeHangGuard {
public:
    explicit PipeHangGuard(QStringList pipes, int waitMs = 60000);
    ~PipeHangGuard();
    PipeHangGuard(const PipeHangGuard&) = delete;
    PipeHangGuard& operator=(const PipeHangGuard&) = delete;

    // Ends the guard; true when it had to release a reader (the work hung).
    bool finish();

private:
    QStringList pipes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::atomic<bool> fired_ {false};
    std::thread thread_;
};

// Caps the process's address space while it lives, so that a reader that regresses into reading
// an endless device fails on memory instead of taking the machine's.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(unsigned long long bytes);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

    // The address space the process holds now.
    static unsigned long long inUse();

private:
    unsigned long long previous_ = 0;
    bool set_ = false;
};

}
