#include "platform/Timer.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace platform {

Timer::Timer(QObject* parent, int mode, int periodMs) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
    period_ = std::max(1, periodMs);
    mode_ = mode;
    apply();
}

void Timer::apply()
{
    if (mode_ == 0 || !enabled_) {
        timer_.stop();
        return;
    }
    timer_.setSingleShot(mode_ == 1);
    timer_.start(period_);
}

void Timer::setMode(int mode)
{
    if (mode < 0 || mode > 2) mode = 0;
    if (mode == 2 && mode_ == 2 && timer_.isActive()) return;   // already repeating: keep its count
    const bool changed = mode != mode_;
    mode_ = mode;
    apply();
    if (changed) emit stateChanged();
}

void Timer::setPeriod(int ms)
{
    period_ = std::max(1, ms);
    // QTimer::setInterval restarts an active timer with the new interval; an idle one stays idle.
    if (timer_.isActive()) timer_.setInterval(period_);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    apply();
    emit stateChanged();
}

void Timer::Reset()
{
    if (timer_.isActive()) timer_.start();
}

void Timer::fire()
{
    // A single shot is spent before its action runs, so the action may arm it again.
    if (mode_ == 1) {
        mode_ = 0;
        timer_.stop();
        emit stateChanged();
    }
    if (Action) {
        auto action = Action;   // the action may replace itself or destroy the timer's owner
        guarded(action);
    }
}

}
