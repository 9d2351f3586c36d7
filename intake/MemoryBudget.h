#pragma once
#include <QtGlobal>

#include <condition_variable>
#include <mutex>

namespace intake {

// Bytes that conversions running side by side may hold at once. A conversion takes its share
// before it reads the photo and gives it back when its proxy is encoded; one that needs more than
// the whole budget waits until it can run alone. Safe to share between threads.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();

    private:
        friend class MemoryBudget;
        Lease(MemoryBudget* budget, qint64 bytes) : budget_(budget), bytes_(bytes) {}
        void release();
        MemoryBudget* budget_ = nullptr;
        qint64 bytes_ = 0;
    };

    // Waits until `bytes` (at most the whole budget) are free and takes them.
    Lease take(qint64 bytes);

    qint64 capacity() const { return capacity_; }
    // The most that was ever taken at once.
    qint64 peakTaken() const;

private:
    void giveBack(qint64 bytes);

    const qint64 capacity_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    qint64 taken_ = 0;
    qint64 peak_ = 0;
};

}
