/*
 * Wraps the action of a show's slide timer so that each tick is recorded: the names waiting before
 * it are compared with those left after it, and the missing ones count as taken. The destructor
 * puts the original action back.
 */
#include "support/FeaturedArrivals.h"

#include <algorithm>

#include "platform/Timer.h"

namespace {

QStringList waitingIn(const class SlideShowWindow& show)
{
    QStringList names;
    for (int i = 0; i < show.NewArrival.Count(); ++i) names << QString::fromStdString(show.NewArrival.Key(i));
    return names;
}

}

FeaturedArrivals::FeaturedArrivals(class SlideShowWindow& show) : show_(&show), tick_(show.Timer1->Action)
{
    show.Timer1->Action = [this] {
        const QStringList before = waitingIn(*show_);
        tick_();
        Tick tick{int(before.size()), {}};
        // The tick may destroy the show, which leaves this pointer null.
        const QStringList after = show_ ? waitingIn(*show_) : QStringList();
        for (const QString& name : before)
            if (!after.contains(name)) tick.taken << name;
        ticks_.push_back(tick);
    };
}

FeaturedArrivals::~FeaturedArrivals()
{
    // The wrapper captures this object, so it must not outlive it.
    if (show_) show_->Timer1->Action = tick_;
}

int FeaturedArrivals::ticksWithArrivals() const
{
    return int(std::count_if(ticks_.begin(), ticks_.end(), [](const Tick& t) { return t.waiting > 0; }));
}

QStringList FeaturedArrivals::joined() const
{
    QStringList all;
    for (const Tick& t : ticks_) all << t.taken;
    if (show_) all << waitingIn(*show_);
    return all;
}
