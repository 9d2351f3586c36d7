#include "support/ConversionGate.h"

#include "intake/ProxyConversion.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct ConversionGate::State {
    QString place;
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int lingerMs = 0;
    int arrivals = 0, atGate = 0, most = 0;

    void reach(const QString& photo)
    {
        const QFileInfo info(photo);
        if (!place.isEmpty() && QDir::cleanPath(info.absolutePath()) != place && QDir::cleanPath(info.absoluteFilePath()) != place)
            return;
        std::unique_lock hold(lock);
        ++arrivals;
        most = std::max(most, ++atGate);
        changed.notify_all();
        // Opens by itself after a long while, so that code that waits on the main thread for a held
        // conversion fails its test instead of hanging it.
        changed.wait_for(hold, std::chrono::seconds(30), [&] { return open; });
        // Lingers until another conversion is here too, or the while is over.
        if (lingerMs > 0 && atGate < 2)
            changed.wait_for(hold, std::chrono::milliseconds(lingerMs), [&] { return atGate >= 2; });
        --atGate;
        changed.notify_all();
    }
};

ConversionGate::ConversionGate(const QString& place) : state_(std::make_shared<State>())
{
    if (!place.isEmpty()) state_->place = QDir::cleanPath(QFileInfo(place).absoluteFilePath());
    intake::setConversionProbe([state = state_](const QString& photo) { state->reach(photo); });
}

ConversionGate::~ConversionGate()
{
    intake::setConversionProbe(nullptr);
    open();
}

void ConversionGate::open(int lingerMs)
{
    std::lock_guard hold(state_->lock);
    state_->open = true;
    state_->lingerMs = lingerMs;
    state_->changed.notify_all();
}

bool ConversionGate::waitForArrivals(int count)
{
    return testsupport::waitUntil([&] { return arrivals() >= count; }, 20000);
}

int ConversionGate::arrivals() const
{
    std::lock_guard hold(state_->lock);
    return state_->arrivals;
}

int ConversionGate::mostAtOnce() const
{
    std::lock_guard hold(state_->lock);
    return state_->most;
}
