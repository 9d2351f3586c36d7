#pragma once
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "show/SlideShowWindow.h"

// What a show's slide ticks do with its new arrivals, tick by tick, while this lives. A tick may
// feature an arrival whenever a test lets the event loop run, however slowly the machine goes, so
// what joined the show is what its ticks took and what still waits.
class FeaturedArrivals {
public:
    struct Tick {
        int waiting = 0;       // arrivals (each with its proxy) waiting when the tick came
        QStringList taken;     // the ones it took
    };

    explicit FeaturedArrivals(class SlideShowWindow& show);
    ~FeaturedArrivals();   // gives the show its own tick back while it is open

    const std::vector<Tick>& ticks() const { return ticks_; }
    int ticksWithArrivals() const;
    // Every arrival the show has had since: taken ones first, in the order taken, then waiting ones.
    QStringList joined() const;

private:
    QPointer<class SlideShowWindow> show_;
    std::function<void()> tick_;
    std::vector<Tick> ticks_;
};
