/*
 * Lends out a fixed number of bytes: take blocks until a share fits, and the Lease returns it and
 * wakes the waiters.
 */
#include "intake/MemoryBudget.h"

#include <algorithm>
#include <utility>

namespace intake {

MemoryBudget::MemoryBudget(qint64 bytes) : capacity_(std::max<qint64>(bytes, 1)) {}

MemoryBudget::Lease MemoryBudget::take(qint64 bytes)
{
    // Without the cap an oversized request would wait forever: with capacity 100, 250 becomes 100
    // and fits once taken_ is 0.
    bytes = std::clamp<qint64>(bytes, 0, capacity_);
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return taken_ + bytes <= capacity_; });
    taken_ += bytes;
    peak_ = std::max(peak_, taken_);
    return Lease(this, bytes);
}

qint64 MemoryBudget::peakTaken() const
{
    std::lock_guard lock(mutex_);
    return peak_;
}

void MemoryBudget::giveBack(qint64 bytes)
{
    {
        std::lock_guard lock(mutex_);
        taken_ -= bytes;
    }
    // Waiters want different amounts, so waking just one might pick one that still cannot fit.
    freed_.notify_all();
}

MemoryBudget::Lease::Lease(Lease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

MemoryBudget::Lease& MemoryBudget::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Lease::~Lease()
{
    release();
}

void MemoryBudget::Lease::release()
{
    // A moved-from lease has no budget, so each share goes back once.
    if (budget_) budget_->giveBack(bytes_);
    budget_ = nullptr;
    bytes_ = 0;
}

}
